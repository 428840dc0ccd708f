#pragma once
// The friend lists of the profiles online in this process, as the store last told them, so that a
// handler reads them here and never waits on the store. A profile's lists are loaded at its login
// and again after each change to them (made here, or reported by another process over the bus);
// what only the hub learns (a friend's new statistics, the moment a friend went offline) is
// written into the lists here as it happens.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "server/store/store.h"

namespace server {

class FriendCache {
public:
    struct Entry {
        ProfileRecord self;  // the profile's own record: its statistics as stored
        FriendLists lists;
        int loading = 0;  // reloads of the lists under way
    };

    Entry* find(const std::string& profileId);
    const Entry* find(const std::string& profileId) const;
    // A profile's record and lists, loaded at its login.
    Entry& put(ProfileRecord self, FriendLists lists);
    // New lists of a profile already here.
    void replaceLists(const std::string& profileId, FriendLists lists);
    void erase(const std::string& profileId);

    bool areFriends(const std::string& profileId, const std::string& otherId) const;
    // The profiles here that have `friendId` among their friends.
    const std::vector<std::string>& listing(const std::string& friendId) const;

    // What every list here shows of that friend.
    void friendStatsChanged(const std::string& friendId, const ProfileStats& stats);
    void friendSeen(const std::string& friendId, std::int64_t seconds);

private:
    void index(const std::string& profileId, const FriendLists& lists);
    void unindex(const std::string& profileId, const FriendLists& lists);
    template <class Change>
    void changeFriend(const std::string& friendId, Change change);

    std::unordered_map<std::string, Entry> entries_;
    std::unordered_map<std::string, std::vector<std::string>> listedBy_;  // friend -> profiles listing it
};

}  // namespace server
