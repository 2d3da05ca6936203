#include "packaging/reader_characters.h"

namespace shuxia {

const std::u16string_view kReaderCharacters =
    u"缺少文件：这本书不完整已损坏没有正为空名作者制全卷·下一（）中接第章约／自动"
    u"续…退出返回日间夜护眼，。、；？！》」』】〕〉］｝’”‥％・～《「『【〔〈［"
    u"｛‘“目录跳转签字体翻页信息帮助错匣是最后在加满颜色菜单选择数位置共小大行距"
    u"紧凑适宽松边窄进度内上左右确认软键十分之号任意停止屏定清除删命触点状态栏拖滚"
    u"面板外减每秒开始添";

}  // namespace shuxia
