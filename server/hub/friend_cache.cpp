/*
 * Keeps two maps in step: the entry of each cached profile, and a reverse index from a friend's id
 * to the cached profiles that list it. Whatever replaces or drops an entry's lists takes the old
 * ones out of the index first, while they can still be read. News of one friend goes through that
 * index, so only the entries showing that friend are visited.
 */
#include "server/hub/friend_cache.h"

#include <algorithm>

namespace server {

FriendCache::Entry* FriendCache::find(const std::string& profileId) {
    const auto it = entries_.find(profileId);
    return it == entries_.end() ? nullptr : &it->second;
}

const FriendCache::Entry* FriendCache::find(const std::string& profileId) const {
    const auto it = entries_.find(profileId);
    return it == entries_.end() ? nullptr : &it->second;
}

FriendCache::Entry& FriendCache::put(ProfileRecord self, FriendLists lists) {
    // Copied because `self` is moved from before the last use of the id.
    const std::string id = self.id;
    Entry& e = entries_[id];
    // A profile already here may have other friends indexed; a new entry has none. `loading` is
    // left alone, so reloads under way still count down correctly.
    unindex(id, e.lists);
    e.self = std::move(self);
    e.lists = std::move(lists);
    index(id, e.lists);
    return e;
}

void FriendCache::replaceLists(const std::string& profileId, FriendLists lists) {
    Entry* e = find(profileId);
    if (!e) return;
    unindex(profileId, e->lists);
    e->lists = std::move(lists);
    index(profileId, e->lists);
}

void FriendCache::erase(const std::string& profileId) {
    const auto it = entries_.find(profileId);
    if (it == entries_.end()) return;
    unindex(profileId, it->second.lists);
    entries_.erase(it);
}

bool FriendCache::areFriends(const std::string& profileId, const std::string& otherId) const {
    const Entry* e = find(profileId);
    if (!e) return false;
    return std::any_of(e->lists.friends.begin(), e->lists.friends.end(),
                       [&](const ProfileRecord& f) { return f.id == otherId; });
}

// The reference may point into the index: copy it to keep it across a put, replaceLists or erase.
const std::vector<std::string>& FriendCache::listing(const std::string& friendId) const {
    static const std::vector<std::string> none;
    const auto it = listedBy_.find(friendId);
    return it == listedBy_.end() ? none : it->second;
}

void FriendCache::index(const std::string& profileId, const FriendLists& lists) {
    for (const ProfileRecord& f : lists.friends) listedBy_[f.id].push_back(profileId);
}

void FriendCache::unindex(const std::string& profileId, const FriendLists& lists) {
    for (const ProfileRecord& f : lists.friends) {
        const auto it = listedBy_.find(f.id);
        if (it == listedBy_.end()) continue;
        std::erase(it->second, profileId);
        // With A and B listing F, erasing A leaves F -> {B}; erasing B removes F's key.
        if (it->second.empty()) listedBy_.erase(it);
    }
}

template <class Change>
void FriendCache::changeFriend(const std::string& friendId, Change change) {
    // Walks the live index, so `change` must not alter it or a friend's id.
    for (const std::string& id : listing(friendId)) {
        Entry* e = find(id);
        if (!e) continue;
        for (ProfileRecord& f : e->lists.friends)
            if (f.id == friendId) change(f);
    }
}

void FriendCache::friendStatsChanged(const std::string& friendId, const ProfileStats& stats) {
    if (Entry* own = find(friendId)) own->self.stats = stats;
    changeFriend(friendId, [&](ProfileRecord& f) { f.stats = stats; });
}

void FriendCache::friendSeen(const std::string& friendId, std::int64_t seconds) {
    if (Entry* own = find(friendId)) own->self.lastSeen = seconds;
    changeFriend(friendId, [&](ProfileRecord& f) { f.lastSeen = seconds; });
}

}  // namespace server
