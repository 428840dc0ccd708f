#pragma once
// The stand-alone online self-test ("--test-online=" + server address): two test clients with
// fresh profiles befriend each other, invite, relay packets both ways, meet in the town, chat and
// ask for a translation; then a second window of the first profile logs in beside it. The outcome
// is printed on standard output.
#include <string>

namespace game {

// 0 when every step passed, 1 otherwise. The test profiles are kept in the preference folder
// (the temporary folder when there is none) and deleted before and after.
int runOnlineSelfTest(const std::string& serverAddress);

}  // namespace game
