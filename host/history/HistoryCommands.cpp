// The history and restore commands of quillion.
#include "host/history/HistoryCommands.h"

#include "book/DecimalText.h"
#include "book/MonthHistory.h"
#include "host/history/MonthVersions.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

namespace {

// "2026-11-03 19:04:05": the version's moment in the local time zone, which is
// how a person remembers when they last saved.
std::string LocalTime(const std::string& version) {
    std::time_t utc = 0;
    // A name that does not parse as a time is shown as it stands, so its line is still listed.
    if (!ParseVersionTime(version, utc)) return version;
    tm local{};
    localtime_r(&utc, &local);
    char text[32];
    // The 19 characters of a four-digit year's time fit the buffer with room to spare.
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}

// Why the month's history was not used, for a line on standard error.
const char* RefusalText(HistoryRefusal refusal) {
    // Without a default case, a compiler that warns of unhandled enumerators points here when a
    // reason is added.
    switch (refusal) {
    case HistoryRefusal::Linked:
        return "its history folder is a symbolic link, and only the data folder's own "
               "Kuribox/history is used";
    case HistoryRefusal::NotAFolder:
        return "something that is not a folder stands where its history folder goes";
    case HistoryRefusal::CannotOpen:
        return "its history folder cannot be opened";
    case HistoryRefusal::CannotKeep:
        return "what the month file holds now could not be kept as a version first";
    case HistoryRefusal::None:
        break;
    }
    return "";
}

// The month's versions, or a line saying why its history is not read.
bool ListOrRefuse(const Options& options, BookServices& services, std::vector<MonthVersion>& versions,
                  std::FILE* err) {
    // An empty list alone does not tell a refused history from a month without versions; this
    // value does.
    HistoryRefusal refused = HistoryRefusal::None;
    versions = ListMonthVersions(services, options.historyYear, options.historyMonth, &refused);
    if (refused == HistoryRefusal::None) return true;
    std::fprintf(err, "quillion: the history of %s is not read: %s\n", options.monthFile.c_str(),
                 RefusalText(refused));
    return false;
}

} // namespace

int RunHistory(const Options& options, BookServices& services, std::FILE* out, std::FILE* err) {
    std::vector<MonthVersion> versions;
    // The reason is already on err.
    if (!ListOrRefuse(options, services, versions, err)) return kExitNotDone;
    if (versions.empty()) {
        std::fprintf(err, "quillion: %s has no kept versions\n", options.monthFile.c_str());
        return kExitNotDone;
    }
    // What each version would change: its cells against the month file as it is now.
    const auto current = std::make_unique<CurrentMonthFile>();
    // Has to come before Book(), which gives null when the file cannot be read. The versions are
    // then still listed, without a comparison.
    current->Refresh(services, options.historyYear, options.historyMonth);
    if (!current->Book())
        std::fprintf(err, "quillion: %s cannot be read now; the versions are not compared with it\n",
                     options.monthFile.c_str());
    // The list is gathered whole and written once, so one check covers it and a failure while
    // reading leaves no half line on out.
    std::string text;
    MonthVersionReader reader(services, options.historyYear, options.historyMonth);
    for (const MonthVersion& version : versions) {
        const MonthVersionSummary summary = reader.Summarize(version, current->Book());
        text += LocalTime(version.time) + "  " + version.time + "  ";
        if (summary.status == BOOK_LOADED) {
            text += "total " + GroupDigits(summary.grandTotal) + "  filled cells " +
                    std::to_string(summary.filledCells);
            // A negative count means that nothing was compared; 0 is a real result, a version
            // equal to the month file.
            if (summary.differingCells >= 0)
                text += "  differing cells " + std::to_string(summary.differingCells);
            text += "\n";
        } else {
            // An unreadable version gets its line and the loop goes on; it does not change the
            // exit status.
            text += summary.status == BOOK_BUSY ? "(held elsewhere)\n" : "(not readable as a month book)\n";
        }
    }
    // The flush is part of the check: out is buffered, and a full disk may show only then.
    if (std::fwrite(text.data(), 1, text.size(), out) != text.size() || std::fflush(out) != 0) {
        std::fprintf(err, "quillion: cannot write the list: %s\n", std::strerror(errno));
        return kExitNotDone;
    }
    return kExitDone;
}

int RunRestore(const Options& options, BookServices& services, std::FILE* out, std::FILE* err) {
    std::vector<MonthVersion> versions;
    if (!ListOrRefuse(options, services, versions, err)) return kExitNotDone;
    // Points into versions, which must stay unchanged until the restore is over.
    const MonthVersion* chosen = nullptr;
    for (const MonthVersion& version : versions)
        if (version.time == options.versionTime) chosen = &version;
    // Only a TIME found in the list gets past here, so no free text from the command line reaches
    // RestoreMonthVersion.
    if (!chosen) {
        std::fprintf(err, "quillion: %s has no version %s (see quillion history %s)\n",
                     options.monthFile.c_str(), options.versionTime.c_str(), options.monthFile.c_str());
        return kExitError;
    }
    // Read before anything is replaced, so that a damaged or busy version does not take the place
    // of the month's file.
    if (SummarizeMonthVersion(services, options.historyYear, options.historyMonth, *chosen).status !=
        BOOK_LOADED) {
        std::fprintf(err,
                     "quillion: the version %s of %s cannot be read as a month book; nothing was restored\n",
                     options.versionTime.c_str(), options.monthFile.c_str());
        return kExitNotDone;
    }
    HistoryRefusal refused = HistoryRefusal::None;
    if (!RestoreMonthVersion(services, options.historyYear, options.historyMonth, options.versionTime,
                             &refused)) {
        // A failure with no refusal is explained by errno, so no other call may come between the
        // restore and this message.
        std::fprintf(err, "quillion: %s could not be restored from %s: %s; the month file is as it was\n",
                     options.monthFile.c_str(), options.versionTime.c_str(),
                     refused != HistoryRefusal::None ? RefusalText(refused) : std::strerror(errno));
        return kExitNotDone;
    }
    std::fprintf(out, "quillion: %s is the version of %s again; what it held before is kept in its history\n",
                 options.monthFile.c_str(), LocalTime(options.versionTime).c_str());
    // The month file is already replaced here: kExitNotDone then says only that the message could
    // not be written.
    return std::fflush(out) == 0 ? kExitDone : kExitNotDone;
}
