/*
 * Keeps a doubly linked list inside a hash map from each id to its neighbours, with 0 standing for
 * no neighbour, so 0 cannot be a member itself.
 */
#include "IdList.h"

namespace q9 {

Id IdList::Next(Id id) const
{
    if (id == 0)
        return m_head;
    auto it = m_links.find(id);
    return it == m_links.end() ? 0 : it->second.next;
}

Id IdList::Prev(Id id) const
{
    auto it = m_links.find(id);
    return it == m_links.end() ? 0 : it->second.prev;
}

void IdList::InsertAfter(Id pred, Id id)
{
    Link link;
    link.prev = pred;
    // at() throws for a pred that is not a member, before the list has been changed.
    link.next = pred == 0 ? m_head : m_links.at(pred).next;
    m_links.emplace(id, link);
    // Inserting 7 behind 3 in the list 3, 5 links 3 to 7 and 7 to 5; with no neighbour on a side,
    // the head or tail moves instead.
    if (link.prev)
        m_links.at(link.prev).next = id;
    else
        m_head = id;
    if (link.next)
        m_links.at(link.next).prev = id;
    else
        m_tail = id;
}

Id IdList::Remove(Id id)
{
    auto it = m_links.find(id);
    if (it == m_links.end())
        return 0;
    // Copied because erase destroys the entry whose neighbours are still to be joined.
    const Link link = it->second;
    m_links.erase(it);
    if (link.prev)
        m_links.at(link.prev).next = link.next;
    else
        m_head = link.next;
    if (link.next)
        m_links.at(link.next).prev = link.prev;
    else
        m_tail = link.prev;
    return link.prev;
}

void IdList::Clear()
{
    m_links.clear();
    m_head = m_tail = 0;
}

std::vector<Id> IdList::Ids() const
{
    std::vector<Id> ids;
    ids.reserve(m_links.size());
    for (Id id = m_head; id; id = m_links.at(id).next)
        ids.push_back(id);
    return ids;
}

} // namespace q9
