/*
 * Defines the string the header declares; change it together with the reader's literals, since a
 * test compares the two.
 */
#include "packaging/reader_characters.h"

namespace shuxia {

const std::u16string_view kReaderCharacters =
    u"缺少文件：这本书不完整已损坏没有正为空名作者制全卷·下一（）中接第章约／查找"
    u"自动续…退出返回日间夜护眼，。、；？！》」』】〕〉］｝’”‥％・～《「『【〔"
    u"〈［｛‘“目录跳转签字体翻页信息帮助错匣是最后在加满颜色菜单选择命到从头起个"
    u"原处数位置共小大行距紧凑适宽松边窄进度内上左右确认软键十分之号任意停止屏定清"
    u"除删触点状态栏拖滚面板外减每秒开始添机能输入";

}  // namespace shuxia
