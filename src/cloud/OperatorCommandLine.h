#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cloud/OperatorConsole.h"

namespace paigow::cloud {

// The operator's commands as `paigow-cloud --database DB <command...>` takes
// them, once the database has been opened:
//   title-data set KEY VALUE [--internal]   title-data list
//   gift PLAYER_ID CHIPS                    offer PLAYER_ID PACK_TEXT
//   player PLAYER_ID|DISPLAY_NAME           receipts PLAYER_ID
//   events PLAYER_ID                        delete PLAYER_ID
// "<command> --help" answers that command's usage; "help" or "--help" all of
// them. An unknown command or a wrong number of arguments is refused with
// the usage.
class OperatorCommandLine {
public:
    static OperatorConsole::Result Run(OperatorConsole& console,
                                       const std::vector<std::string>& args);
    static std::string Help();
};

}  // namespace paigow::cloud
