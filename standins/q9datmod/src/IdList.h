// An ordered list of distinct ids with O(1) insert, remove and step from any member.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

#include "Ids.h"

namespace q9 {

class IdList
{
public:
    bool Contains(Id id) const { return m_links.count(id) != 0; }
    bool Empty() const { return m_links.empty(); }
    std::size_t Size() const { return m_links.size(); }

    Id First() const { return m_head; }
    Id Last() const { return m_tail; }
    // The member after id, or the first member for id 0; 0 at the end.
    Id Next(Id id) const;
    // The member before id; 0 for the first one.
    Id Prev(Id id) const;

    // Inserts id behind pred (pred 0: at the front). id must not be a member, pred must be.
    void InsertAfter(Id pred, Id id);
    void PushBack(Id id) { InsertAfter(m_tail, id); }
    // Removes id when it is a member; answers its predecessor (0 when it was first or absent).
    Id Remove(Id id);
    void Clear();

    std::vector<Id> Ids() const;

private:
    struct Link
    {
        Id prev = 0;
        Id next = 0;
    };
    std::unordered_map<Id, Link> m_links;
    Id m_head = 0;
    Id m_tail = 0;
};

} // namespace q9
