/*
 * Keeps the entries of a listing in order, each in its own allocation, so that a clsItem pointer
 * stays valid while the list grows, until that entry is removed.
 */
#include "online/FtpItems.h"

clsItem* colItem::Add(const QString& name, int32_t attributes)
{
    auto item = std::make_unique<clsItem>();
    item->Name = name;
    item->Attributes = attributes;
    m_items.push_back(std::move(item));
    return m_items.back().get();
}

void colItem::Clear()
{
    while (!m_items.empty())
        m_items.pop_back();
}

int32_t colItem::Remove(int32_t position)
{
    if (position < 1 || position > Count())
        return -1;
    // Position 1 is index 0; entries behind the removed one move up, changing their positions.
    m_items.erase(m_items.begin() + (position - 1));
    return 0;
}

clsItem* colItem::Item(int32_t position) const
{
    if (position < 1 || position > Count())
        return nullptr;
    return m_items[size_t(position - 1)].get();
}

clsItem* colItem::Item(const QString& name) const
{
    for (const auto& item : m_items)
        if (item->Name.compare(name, Qt::CaseInsensitive) == 0)
            return item.get();
    return nullptr;
}
