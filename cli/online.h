// wopple-cli's network commands: play one side of a game through an XMPP server with the
// computer, and check a game's record.
#pragma once

#include <string_view>
#include <vector>

int CmdOnline(const std::vector<std::string_view>& args);
int CmdVerify(const std::vector<std::string_view>& args);
