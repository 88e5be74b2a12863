/*
 * Runs a batch script from its path. The bytes are read up to a size cap, decoded in the code page
 * the script's source paths show, and parsed; if any step refuses the script, the reason is shown
 * and the exit status is set to failed. Otherwise the project is reset and input disabled. The
 * sources are opened, one track is built per destination line, and the tracks and open files go to
 * the script exporter. Then the project is reset again and input re-enabled.
 */
#include "ScriptRunner.h"

#include "core/app/FileBytes.h"
#include "ProjectReset.h"
#include "ProjectWindow.h"
#include "SourceLookup.h"
#include "ScriptExport.h"
#include "ScriptCodePage.h"
#include "ScriptReader.h"
#include "core/app/MessageService.h"
#include "core/app/PathProcedures.h"
#include "core/app/Startup.h"
#include "core/app/LoadedSettings.h"
#include "core/document/EditorSession.h"
#include "core/app/TextCatalog.h"
#include "core/document/FrameScanHost.h"
#include "core/document/PlikOpen.h"
#include "core/document/cPozycjaMP3.h"
#include "core/document/cPozycjeMP3.h"
#include "core/document/cPozycjePlikow.h"
#include "platform/text/NameCodec.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>

namespace kelbrin {

namespace {

// 64 MiB (67,108,864 bytes); a larger script gets its own message before any decoding or parsing.
constexpr qint64 kMaxScriptBytes = 64LL * 1024 * 1024;

// Placeholder keys passed to ShowText, each followed by the value shown in its place.
const QString kP1 = QStringLiteral("|1");
const QString kP2 = QStringLiteral("|2");

// Tells why a script cannot run; true when it can.
bool explain(const ScriptReadResult& r, const QString& path) {
    // Each failure shows one catalog text with the 1-based line number; for a bad name the text is
    // only the line's second colon field, the name as written, not the whole line.
    switch (r.status) {
    case ScriptReadStatus::Ok:
        return true;
    case ScriptReadStatus::NoSourceSection:
        ShowText(3343, mb::Information, kP1, path, kP2, QStringLiteral("[Source Files]"));
        return false;
    case ScriptReadStatus::NoDestinationSection:
        ShowText(3343, mb::Information, kP1, path, kP2, QStringLiteral("[Destination Files]"));
        return false;
    case ScriptReadStatus::BadLine:
        ShowText(3030, mb::Information, kP1, QString::number(r.line), kP2, r.lineText);
        return false;
    case ScriptReadStatus::BadRange:
        ShowText(7315, mb::Information, kP1, QString::number(r.line), kP2, r.lineText);
        return false;
    case ScriptReadStatus::BadName:
        ShowText(3344, mb::Information, kP1, QString::number(r.line), kP2, r.lineText);
        return false;
    }
    // Reached only by a status value outside the listed ones, which is treated as unable to run.
    return false;
}

void setTime(const ScriptTime& time, std::int32_t& m, std::int32_t& s, std::int32_t& ms) {
    m = time.minutes;
    s = time.seconds;
    ms = time.milliseconds;
}

} // namespace

// Opens the listed sources in list order and returns false at the first that cannot be opened;
// sources opened before it stay in the session's open files. m_sameSourceAs is rebuilt on every
// call.
bool ScriptRunner::openSources(const ScriptDescription& script, const QString& scriptFolder) {
    const QDir folder(scriptFolder);
    m_sameSourceAs.clear();
    QHash<QString, std::int32_t> opened; // each file as the system names it, and its id
    for (const ScriptSource& source : script.sources) {
        auto file = std::make_shared<cPozycjaPlikow>();
        file->strFileName = ScriptSourcePath(folder, source.path);
        // One file listed twice is one source: opened and scanned twice, it
        // would say everything it has to say twice.
        const QString canonical = QFileInfo(file->strFileName).canonicalFilePath();
        // A path whose canonical form is empty is never matched, so such a listing is always
        // opened on its own.
        const auto first = canonical.isEmpty() ? opened.cend() : opened.constFind(canonical);
        if (first != opened.cend()) {
            m_sameSourceAs.insert(source.id, *first);
            continue;
        }
        bool buildIndex = true;
        QString dialogFolder;
        const QString openedPath = Plik_Open(
            m_window.ScanHost(), &m_window.Session(), m_window.Loaded().SourceFolder, file,
            buildIndex, false, QString(), nullptr, false, false, dialogFolder, source_filter::Mpeg);
        m_window.ScanHost().ZerujProgress();
        // An empty path from Plik_Open means the source was not opened, and the rest of the
        // script's sources are not tried.
        if (openedPath.isEmpty())
            return false;
        // Later listings are matched against the canonical form of the path Plik_Open returned,
        // not the one asked for.
        const QString openedCanonical = QFileInfo(openedPath).canonicalFilePath();
        if (!openedCanonical.isEmpty())
            opened.insert(openedCanonical, source.id);
        file->lngNrPozycji = source.id;
        file->blnZmodyfikowana = false;
        m_window.Session().OpenFiles->Add(file);
    }
    return true;
}

// Track numbers restart at 1 and rise by one per destination line, in script order. A line whose
// source id names no open file, directly or through the id it was merged into, still yields a
// track, with no source path, label or duration.
void ScriptRunner::buildTracks(const ScriptDescription& script) {
    m_window.Session().NextTrackNo = 1;
    // Thousands of lines name a handful of sources: each is looked up once.
    struct Source {
        std::shared_ptr<cPozycjaPlikow> file;
        QString label;
    };
    QHash<std::int32_t, Source> sources;
    for (const ScriptTrackLine& line : script.tracks) {
        auto known = sources.constFind(line.sourceId);
        if (known == sources.cend()) {
            auto file = FirstOpenFileWithId(*m_window.Session().OpenFiles,
                                            m_sameSourceAs.value(line.sourceId, line.sourceId));
            const QString label = file ? FileNameFromPath(file->strFileName) : QString();
            known = sources.insert(line.sourceId, Source{std::move(file), label});
        }
        auto track = std::make_shared<cPozycjaMP3>();
        cPozycjaMP3& t = *track;
        if (const auto& source = known->file) {
            t.strFileNameSource = source->strFileName;
            t.strLabel = known->label;
            t.dblDuration = source->sngCzasTrwania;
        }
        t.strFileName = line.name;
        t.blnJednostka = line.inTime;
        // inTime picks which range fields are filled here; the other set is left untouched.
        if (line.inTime) {
            setTime(line.start, t.lngPoczatek_M, t.lngPoczatek_S, t.lngPoczatek_SS);
            setTime(line.end, t.lngKoniec_M, t.lngKoniec_S, t.lngKoniec_SS);
        } else {
            t.lngRamkaOd = line.frameFrom;
            t.lngRamkaDo = line.frameTo;
        }
        t.lngNrPozycji = m_window.Session().NextTrackNo++;
        t.blnZmodyfikowana = false;
        t.blnAwlaysTop = true;
        m_window.Tracks()->Add(track);
    }
}

// Returns false on every path, whether or not the export ran.
bool ScriptRunner::Run(const QString& path) {
    // Whatever keeps the script from exporting ends the program, whenever it
    // ends, with the failure's status (the export sets it for its own).
    const FileBytesResult file = ReadFileBytes(path, kMaxScriptBytes);
    if (file.status == FileBytesStatus::TooLarge) {
        ShowText(3348, mb::Information, kP1, path);
        RequestExitStatus(exitstatus::kFailed);
        return false;
    }
    if (!file.ok()) {
        ShowText(3301, mb::Information, kP1, path);
        RequestExitStatus(exitstatus::kFailed);
        return false;
    }
    const ScriptReadResult read =
        ParseScript(DecodeScriptText(file.bytes, QFileInfo(path).absolutePath()));
    if (!explain(read, path)) {
        RequestExitStatus(exitstatus::kFailed);
        return false;
    }

    // The project is reset on both sides of the run, with input disabled in between; the second
    // reset and re-enabling happen whether or not the sources opened.
    ResetProject(m_window);
    m_window.SetInputEnabled(false);
    if (openSources(read.script, QFileInfo(path).absolutePath())) {
        buildTracks(read.script);
        ScriptExportRequest request;
        request.tracks = m_window.Tracks();
        request.files = m_window.Session().OpenFiles;
        request.destFolder = m_window.Loaded().DestFolder;
        m_window.ScriptExporter().Run(request);
    } else {
        RequestExitStatus(exitstatus::kFailed);
    }
    ResetProject(m_window);
    m_window.SetInputEnabled(true);
    return false;
}

} // namespace kelbrin
