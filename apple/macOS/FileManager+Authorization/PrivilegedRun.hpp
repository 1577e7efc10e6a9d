#pragma once
// A command's run: the variables that a step hands its command (its folders, names and
// identities, and what every command takes), the run, and the records of how it ended. Each step
// begins from no variables; the run returns the command's exit status, none when it did not run
// to its end, and has told every end but 0 in the log.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "PrivilegedPlaces.hpp"

namespace qv_installer::detail {

// The identity as the commands compare it and write it (identity() in functions.sh).
std::string identityText(const ItemIdentity& identity);
void setIdentityVariable(const char* name, const ItemIdentity& identity);

// A stale value from an earlier operation must never reach a command in place of this one. The
// command gets the spelling that the link checks saw (they walk the lexical normal form), which
// is also what it compares with a folder's physical path.
void setPathVariable(const char* name, const fs::path& value);

// The item's folder and name, for a command that enters the folder and acts by the name; the
// folder as the command is given it. None, with its record, for a path that names no item in a
// folder.
std::optional<fs::path> setFolderAndNameVariables(const char* folder, const char* name, const fs::path& item,
                                                  std::string_view function);

// The item's folder and name with the folder's identity, for a command that enters the folder
// and acts on the item: FOLDER, FOLDER_ID and NAME. None when the path names no item in a folder,
// or its folder does not stand.
std::optional<fs::path> setItemVariables(const char* folder, const char* name, const Judged& judged,
                                         std::string_view function);

// What a step's command works on, for the records of its own refusals: the folders it enters
// (first, then second) and makes (made), the item it takes, and the installer's names it clears.
struct StepPlaces {
    fs::path first;
    fs::path second;
    fs::path made;
    fs::path item;
    std::vector<fs::path> names;
};

// The installer's names that a command clears where it acts (clear_leftovers_or_end), with the names of
// its own step there.
std::vector<fs::path> withLeftovers(const fs::path& folder, std::vector<fs::path> names);

// How a command ended, by the name its status has in the one table, or the signal that ended it.
std::string commandEnd(std::optional<int> status);

// Runs the step's command, which proves every folder it acts in before it acts, and gives its
// exit status (none when it did not run to its end). A command that did not end with 0 is told
// with one record of how it ended (info), and its refusal with one more.
std::optional<int> runPrivilegedStep(const PrivilegedCommand& command, std::string_view function,
                                     const StepPlaces& places);

// Every step starts from no command variables: nothing set for an earlier one reaches it.
void beginPrivilegedStep();

// The item that a step removes or archives where it stands, judged for it, and its folder as the
// command is given it (ITEM_FOLDER, ITEM_FOLDER_ID, ITEM_NAME): the step begun. None when nothing
// stands there, or with its record when the step is refused, but for an item that another run
// archived and removed meanwhile, which the step tells (archivedAndRemovedMeanwhile).
struct StepOnItem {
    Judged item;
    fs::path folder;
};
std::optional<StepOnItem> beginStepOnItem(const fs::path& at, std::string_view function);

}  // namespace qv_installer::detail
