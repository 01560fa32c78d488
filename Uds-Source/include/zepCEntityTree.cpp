// Field paths into entity nodes.
#include "zepCEntityTree.h"

#include <string>

void zepCEntityTree::AddPath(const zepstring_t &path, Node **entity, zepstring_t &fieldName)
{
    zepCUDSObjectPtr<Node> current;
    std::u16string segment;
    const int length = path.GetLength();
    for (int i = 0; i < length; ++i) {
        const char16_t ch = path[i];
        if (ch == u'.') {
            zepCUDSObjectPtr<Node> next;
            // A null current makes Add start at the root. For "a.b.c", a goes under the root, b
            // under a, and c remains as the field name.
            Add(current, zepstring_t(segment.c_str()), &next);
            current = next;
            segment.clear();
        } else {
            segment += ch;
        }
    }
    fieldName = segment.c_str();
    // Without a dot no node was added, so the root is handed out.
    if (!current)
        GetRoot(&current);
    *entity = current.Detach();
}
