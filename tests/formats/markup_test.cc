#include "formats/markup.h"

#include <gtest/gtest.h>

#include "base/utf.h"

namespace shuxia {
namespace {

std::string Xhtml(std::string_view body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?>
<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops"><head><title>t</title>
<style>p { color: red }</style><script>var x = "<p>no</p>";</script></head><body>)" +
         std::string(body) + "</body></html>";
}

std::u16string TextOf(std::string_view document, bool xml_first = true) {
  MarkupRequest request;
  request.xml_first = xml_first;
  FormatResult<MarkupText> text = ReadMarkup(document, request, "doc.xhtml", "book.epub");
  EXPECT_TRUE(text.ok()) << text.status().ToString();
  return text.ok() ? text.value().text : u"<failed>";
}

// The text by the elements' structure, as a browser lays it out, on lines ending in CR LF.
TEST(ReadMarkup, TextByTheStructureOfTheElements) {
  struct Case {
    const char* body;
    std::u16string text;
  } cases[] = {
      {"<p>第一段。</p><p>第二段。</p>", u"第一段。\r\n第二段。"},
      {"<h1>第一章 风雪</h1><p>正文。</p>", u"第一章 风雪\r\n正文。"},
      {"<p>前<span>中</span>后</p>", u"前中后"},
      {"<div><p>甲</p>乙<p>丙</p></div>", u"甲\r\n乙\r\n丙"},
      // White space: collapsed, none at a line's ends, none where a source line break stood between Chinese.
      {"<p>  Hello\n   world  </p>", u"Hello world"},
      {"<p>天地\n玄黄，\n  宇宙洪荒。</p>", u"天地玄黄，宇宙洪荒。"},
      {"<p>中文 words\nand 中文</p>", u"中文 words and 中文"},
      {"<p>中 文</p>", u"中 文"},
      {"<p>\u3000\u3000缩进的段落。</p>", u"\u3000\u3000缩进的段落。"},
      // Line breaks kept: two make a blank line, one at a block's end no extra line.
      {"<p>床前明月光，<br/>疑是地上霜。</p>", u"床前明月光，\r\n疑是地上霜。"},
      {"<p>甲<br/><br/>乙</p>", u"甲\r\n\r\n乙"},
      {"<p>甲<br/></p><p>乙</p>", u"甲\r\n乙"},
      {"<p>甲</p><br/><p>乙</p>", u"甲\r\n\r\n乙"},
      // Lists and tables as lines; a row's cells apart by an ideographic space.
      {"<ul><li>一</li><li>二<ol><li>二之一</li></ol></li></ul>", u"一\r\n二\r\n二之一"},
      {"<table><tr><th>姓名</th><th>年龄</th></tr><tr><td>张三</td><td>18</td></tr></table>",
       u"姓名\u3000年龄\r\n张三\u300018"},
      // Scripts, styles, hidden elements dropped; images as their alt text; ruby as its base text.
      {"<p>看<script>alert(1)</script>见</p><noscript>无脚本</noscript>", u"看见\r\n无脚本"},
      {"<p hidden=\"hidden\">藏</p><p style=\"DISPLAY: none\">藏</p><p style=\"visibility:hidden\">藏</p><p>显</p>",
       u"显"},
      {"<p>图<img src=\"a.png\" alt=\"一只猫\"/>后<img src=\"b.png\"/></p>", u"图一只猫后"},
      {"<figure><img src=\"a.png\" alt=\"\"/><figcaption>图一</figcaption></figure>", u"图一"},
      {"<p><ruby>汉<rp>(</rp><rt>hàn</rt><rp>)</rp>字<rt>zì</rt></ruby>。</p>", u"汉字。"},
      {"<p>式<math><mi>x</mi></math>子<svg><text>画</text></svg></p>", u"式子"},
      // Preformatted text keeps its blanks and line breaks.
      {"<pre>  a  b\nc</pre><p>d</p>", u"  a  b\r\nc\r\nd"},
      // Entities and every character: XML's own, numeric, beyond U+FFFF.
      {"<p>&lt;&amp;&gt;&#x4E2D;&#25991;&#x20000;😀</p>", u"<&>中文\U00020000😀"},
      {"<p>\u00A0</p><p>甲</p>", u"\u00A0\r\n甲"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    EXPECT_EQ(TextOf(Xhtml(c.body)), c.text);
  }
}

// A document that is not well-formed XML is read by the forgiving HTML parser: HTML's entities, unclosed
// paragraphs, an XHTML DTD that is never loaded.
TEST(ReadMarkup, RecoversWhatBrowsersRecover) {
  EXPECT_EQ(TextOf("<html><body><p>甲&nbsp;乙&mdash;丙<p>丁<br>戊</body></html>"), u"甲\u00A0乙—丙\r\n丁\r\n戊");
  EXPECT_EQ(TextOf("<html><body><p>甲&nbsp;乙</p></body></html>", false), u"甲\u00A0乙");
  EXPECT_EQ(TextOf(R"(<?xml version="1.0"?>
<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">
<html xmlns="http://www.w3.org/1999/xhtml"><body><p>甲&nbsp;乙&hellip;</p></body></html>)"),
            u"甲\u00A0乙…");
  // Cut short in the middle: what came before stays.
  EXPECT_EQ(TextOf("<html><body><p>第一段。</p><p>第二"), u"第一段。\r\n第二");
}

// External entities are never loaded, whether the document declares them or the DTD it names, and plain-text
// entities the document declares itself are read; entities of entities (a billion laughs) are never expanded.
TEST(ReadMarkup, NeverLoadsWhatIsOutside) {
  EXPECT_EQ(TextOf(R"(<?xml version="1.0"?>
<!DOCTYPE html [<!ENTITY secret SYSTEM "file:///etc/hostname"><!ENTITY web SYSTEM "http://127.0.0.1:1/x">
<!ENTITY name "书匣">]>
<html xmlns="http://www.w3.org/1999/xhtml"><body><p>[&secret;][&web;][&name;]</p></body></html>)"),
            u"[][][书匣]");
  std::string laughs = R"(<?xml version="1.0"?><!DOCTYPE html [<!ENTITY l0 "哈哈哈哈哈哈哈哈哈哈">)";
  for (int i = 1; i < 10; ++i) {
    laughs += "<!ENTITY l" + std::to_string(i) + " \"";
    for (int k = 0; k < 10; ++k) laughs += "&l" + std::to_string(i - 1) + ";";
    laughs += "\">";
  }
  laughs += R"(]><html xmlns="http://www.w3.org/1999/xhtml"><body><p>&l9;</p></body></html>)";
  EXPECT_LT(TextOf(laughs).size(), laughs.size());
}

TEST(ReadMarkup, AnchorsHeadingsAndMetadata) {
  MarkupRequest request;
  request.anchors = {"c2", "missing", "c1", "end", "old"};
  request.headings = true;
  request.metadata = true;
  const std::string document = R"(<html xmlns="http://www.w3.org/1999/xhtml"><head><title> 一本
书 </title><meta name="Author" content="佚名"/></head><body>
<section id="c1"><h1>第一章</h1><p>甲</p></section><p>乙<a id="c2"/></p><h2 id="x">第<br/>二章</h2><h3></h3>
<p>丙<a name="old">丁</a></p><div id="end"></div></body></html>)";
  FormatResult<MarkupText> markup = ReadMarkup(document, request, "doc.xhtml", "book.epub");
  ASSERT_TRUE(markup.ok()) << markup.status().ToString();
  const MarkupText& m = markup.value();
  EXPECT_EQ(m.text, u"第一章\r\n甲\r\n乙\r\n第\r\n二章\r\n丙丁");
  // An anchor stands where the text after it begins: past a line break due there, at the end when none follows.
  EXPECT_EQ(m.anchors, (std::vector<std::size_t>{11, kNoPosition, 0, m.text.size(), 19}));
  ASSERT_EQ(m.headings.size(), 2u);
  EXPECT_EQ(m.headings[0].position, 0u);
  EXPECT_EQ(m.headings[0].title, u"第一章");
  EXPECT_EQ(m.headings[1].position, 11u);
  EXPECT_EQ(m.headings[1].title, u"第 二章");
  EXPECT_EQ(m.title, u"一本书");  // a line break between Chinese characters is no blank
  EXPECT_EQ(m.author, u"佚名");
}

TEST(ReadMarkup, TableOfContentsOfANavigationDocument) {
  MarkupRequest request;
  request.toc = true;
  const std::string nav = R"(<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<body><nav epub:type="landmarks"><ol><li><a href="cover.xhtml">封面</a></li></ol></nav>
<nav epub:type="toc"><ol><li><span>第一卷</span><ol><li><a href="c1.xhtml#s1"> 第一章 <ruby>序<rt>xù</rt></ruby></a></li><li><a href="c2.xhtml">第二章</a></li></ol></li>
<li><a href="c3.xhtml"><img src="x.png" alt="第三章"/></a></li><li><a>无链接</a></li></ol></nav></body></html>)";
  FormatResult<MarkupText> markup = ReadMarkup(nav, request, "nav.xhtml", "book.epub");
  ASSERT_TRUE(markup.ok()) << markup.status().ToString();
  const std::vector<MarkupLink>& toc = markup.value().toc;
  ASSERT_EQ(toc.size(), 3u);
  EXPECT_EQ(toc[0].title, u"第一章 序");
  EXPECT_EQ(toc[0].href, "c1.xhtml#s1");
  EXPECT_EQ(toc[1].title, u"第二章");
  EXPECT_EQ(toc[2].title, u"第三章");
  EXPECT_EQ(toc[2].href, "c3.xhtml");
}

TEST(ReadMarkup, RefusesWhatNothingCanBeRecoveredFrom) {
  for (std::string_view document : {std::string_view(""), std::string_view("   \n")}) {
    FormatResult<MarkupText> markup = ReadMarkup(document, MarkupRequest(), "OEBPS/empty.xhtml", "book.epub");
    ASSERT_FALSE(markup.ok());
    EXPECT_EQ(markup.problem(), FormatProblem::kBrokenDocument);
    EXPECT_EQ(markup.status().path(), "book.epub");
    EXPECT_TRUE(markup.status().reason().starts_with("OEBPS/empty.xhtml: ")) << markup.status().reason();
  }
}

// Elements nested deeper than the parser goes (256) would lose the text after them: refused, not cut short.
TEST(ReadMarkup, NestedTooDeep) {
  std::string deep;
  for (int i = 0; i < 100000; ++i) deep += "<div>";
  FormatResult<MarkupText> markup =
      ReadMarkup("<html><body>" + deep + "深</body></html>", MarkupRequest(), "deep.xhtml", "b");
  ASSERT_FALSE(markup.ok());
  EXPECT_EQ(markup.problem(), FormatProblem::kBrokenDocument);
  EXPECT_EQ(markup.status().reason(),
            "deep.xhtml: not well-formed, and nothing could be recovered (line 1: Excessive depth in document: 256 use "
            "XML_PARSE_HUGE option)");
}

}  // namespace
}  // namespace shuxia
