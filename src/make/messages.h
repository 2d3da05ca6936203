// Every text Make tells the user, in the window's words and in English, in one place: each refusal has one text,
// wherever it shows.
#pragma once

#include "base/byte_size.h"
#include "make/bilingual.h"
#include "text/book.h"

namespace shuxia {

// OptionsProblem, JarLimitProblem and Warning are shown using these texts. Each Bilingual holds
// the Chinese text first and the English second. Warning copies the Chinese text into
// MakeOutcome::message and keeps both texts as the headline. A Refusal then adds "：" and the
// subject, and a Failure adds the error's path and reason.
inline const Bilingual kMade = {"生成成功", "made"};
inline const Bilingual kNoTitle = {"请输入书名", "the title is empty"};
inline const Bilingual kNoAuthor = {"请输入作者", "the author is empty"};
inline const Bilingual kNoBook = {"请选择TXT文件", "choose a TXT book"};
inline const Bilingual kNotAnsiText = {"请把TXT转换为ANSI格式", "convert the book to ANSI (GBK) text"};
inline const Bilingual kEmpty = {"TXT文件是空的", "the book is empty"};
inline const Bilingual kCannotDecode = {"无法解码TXT文件", "cannot decode the book"};
inline const Bilingual kNoSuchFile = {"找不到文件", "no such file"};
inline const Bilingual kNotRegular = {"不是普通文件", "not a regular file"};
inline const Bilingual kUnreadable = {"无法读取TXT文件", "cannot read the book"};
// The limit shown in both languages is built from kMaxBookBytes by ByteSizeText, so changing that
// constant changes the text with it.
inline const Bilingual kTooLarge = {"TXT文件太大（须小于" + ByteSizeText(kMaxBookBytes) + "）",
                             "the book is too large (it must be under " + ByteSizeText(kMaxBookBytes) + ")"};
// The template named here is the same y.dat that JarLimitProblem loads from the application
// directory.
inline const Bilingual kBadTemplate = {"无法使用模板文件y.dat", "cannot use the template y.dat"};
inline const Bilingual kCannotCreate = {"无法创建目录", "cannot create the directory"};
inline const Bilingual kCannotWrite = {"无法写入文件", "cannot write the file"};
inline const Bilingual kTooLongText = {"书名、作者或制作者太长", "the title, author or maker is too long"};
inline const Bilingual kOutOfMemory = {"内存不足", "out of memory"};
inline const Bilingual kFailed = {"制作失败", "the Make failed"};
// JarLimitProblem reports this through Failure, so the message also carries the least number of
// bytes a jar needs, in "（…）".
inline const Bilingual kJarTooSmall = {"JAR大小的限制太小", "the jar size limit is too small"};
// The 65535 is written by hand in both languages.
inline const Bilingual kTooManyVolumes = {"分卷太多（最多65535卷）", "too many volumes (at most 65535)"};

// OptionsProblem shows this when the level is outside kMinDeflateLevel to kMaxDeflateLevel. The
// range in the text is typed by hand and must be kept in step with those constants.
inline const Bilingual kBadLevelText = {"压缩级别须为 1 到 12", "the compression level must be 1 to 12"};
// This is shown when a nonzero characters_per_volume falls outside kMinCharactersPerVolume to
// kMaxCharactersPerVolume. Both numbers are hand-written, so keep them matching the constants.
inline const Bilingual kBadCharactersText = {"每卷字数须为 1000 到 10000000",
                                      "characters per volume must be 1000 to 10000000"};
// This is shown when max_jar_bytes exceeds kMaxJarBytes, with the limit given as the subject.
inline const Bilingual kJarLimitTooLarge = {"JAR 大小的限制须小于 4 GiB", "the jar size limit must be under 4 GiB"};
// This is shown for the second time a size appears in request.font_sizes, not the first.
inline const Bilingual kFontSizeTwice = {"字库的字号重复", "a font size given twice"};
inline const Bilingual kBadFont = {"无法使用字库文件", "cannot use the font file"};

// Books that come as EPUB or HTML.
inline const Bilingual kBookUnreadable = {"无法读取文件", "cannot read the book"};
// This says the same as kTooLarge, but for EPUB or HTML input, whose Chinese text calls the book a
// file rather than a TXT file.
inline const Bilingual kBookTooLarge = {"文件太大（须小于" + ByteSizeText(kMaxBookBytes) + "）",
                                        "the book is too large (it must be under " + ByteSizeText(kMaxBookBytes) +
                                            ")"};
inline const Bilingual kNotEpubText = {"不是EPUB电子书", "not an EPUB book"};
inline const Bilingual kEncryptedText = {"EPUB受DRM保护，无法读取", "the EPUB is protected by DRM and cannot be read"};
inline const Bilingual kNoSpineText = {"EPUB中没有可读的文档", "the EPUB lists no document to read"};
inline const Bilingual kMissingDocumentText = {"EPUB缺少文档", "a document of the EPUB is missing"};
inline const Bilingual kOversizedText = {"EPUB中的文件解压后过大（疑为ZIP炸弹）",
                                         "a file of the EPUB inflates too far (a zip bomb?)"};
inline const Bilingual kUnsafeNameText = {"EPUB中有越出书外的文件名", "a name in the EPUB climbs out of the book"};
inline const Bilingual kBrokenDocumentText = {"文档已损坏，无法读取", "a document of the book is broken beyond repair"};
inline const Bilingual kUndecodableDocumentText = {"无法解码文档", "cannot decode a document of the book"};
inline const Bilingual kNoTextText = {"书中没有文字", "the book has no text"};


}  // namespace shuxia
