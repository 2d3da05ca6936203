#include "packaging/reader_characters.h"

namespace shuxia {

const std::u16string_view kReaderCharacters =
    u"缺少文件：这本书不完整已损坏没有正为空，。、；？！）》」』】〕〉］｝’”"
    u"…‥％・·～（《「『【〔〈［｛‘“名作者制全卷下一中自动续退出返回日间夜"
    u"护眼目录跳转签字体翻页信息帮助错匣是最后第在加满菜单选择小大数位置共上左"
    u"右确认软键进十分之章号任意停止屏定清除删触点状态栏拖滚面板外减每秒开始添"
    u"个";

}  // namespace shuxia
