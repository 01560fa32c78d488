// ZWTreeItem: an item of the address-book tree that keeps the text of its
// name column beside the item data, so that sorting a large tree compares
// two texts instead of fetching and converting two item values each time.
//
// The order is the one QTreeWidgetItem gives: by the display text of the
// sort column, case-sensitive and not locale-aware, an item without one
// last. Against a plain QTreeWidgetItem, on another sort column, or where
// the name column holds no text, the plain comparison decides.
#pragma once

#include <QString>
#include <QTreeWidgetItem>

class ZWTreeItem final : public QTreeWidgetItem
{
public:
    // The tree's name column, the one whose text the item keeps.
    static constexpr int kNameColumn = 1;

    // A detached item of the given QTreeWidgetItem type.
    explicit ZWTreeItem(int type) : QTreeWidgetItem(type) {}

    void setData(int column, int role, const QVariant &value) override;
    bool operator<(const QTreeWidgetItem &other) const override;

    // The order of two name texts, a null pointer standing for an item
    // without one: true when a comes before b.
    static bool nameBefore(const QString *a, const QString *b);

private:
    enum class Name { None, Text, Other };
    // What the name column's display role holds: nothing, a text (kept in
    // m_name) or a value of another type.
    Name m_kind = Name::None;
    QString m_name;
};
