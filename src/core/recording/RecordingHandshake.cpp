#include "RecordingHandshake.h"

#include "WrittenSound.h"

#include "core/app/Numbers.h"

#include <QFileDevice>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStringList>
#include <algorithm>
#include <tuple>

namespace kelbrin {

using namespace handshake;

namespace {

// Writes all of `data`. A write the disk took only part of names no reason:
// the rest is written again, and the write the system refuses leaves its
// reason in the file's error string.
bool WriteWhole(QFileDevice& file, const char* data, qint64 size) {
    qint64 done = 0;
    while (done < size) {
        const qint64 written = file.write(data + done, size - done);
        if (written <= 0)
            return false;
        done += written;
    }
    return true;
}

qint64 ReadCount(SettingsStore& store, const QString& key, qint64 missing) {
    const QString text = store.read(key, QString());
    if (text.isEmpty())
        return missing;
    return RoundHalfEven(Val(text));
}

quint32 ReadSession(SettingsStore& store, const QString& key) {
    return static_cast<quint32>(ReadCount(store, key, 0));
}

QString Text(qint64 value) { return QString::number(value); }

using KeyValues = QList<std::pair<QString, QString>>;

QString PartsText(const QList<std::pair<qint64, qint64>>& parts) {
    QStringList entries;
    for (const auto& [block, bytes] : parts)
        entries.append(QStringLiteral("%1:%2").arg(block).arg(bytes));
    return entries.join(QLatin1Char(' '));
}

QList<std::pair<qint64, qint64>> ParseParts(const QString& text) {
    QList<std::pair<qint64, qint64>> parts;
    for (const QString& entry : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = entry.indexOf(QLatin1Char(':'));
        bool blockOk = false;
        bool bytesOk = false;
        const qint64 block = entry.left(colon).toLongLong(&blockOk);
        const qint64 bytes = entry.mid(colon + 1).toLongLong(&bytesOk);
        if (colon > 0 && blockOk && bytesOk && bytes >= 0)
            parts.append({block, bytes});
    }
    return parts;
}

void WriteAll(SettingsStore& store, const KeyValues& values) {
    for (const auto& [key, value] : values)
        store.write(key, value);
}

// Writes the values the store does not hold; true when any was written.
bool Reassert(SettingsStore& store, const KeyValues& values) {
    bool wrote = false;
    for (const auto& [key, value] : values) {
        if (!store.contains(key) || store.read(key, QString()) != value) {
            store.write(key, value);
            wrote = true;
        }
    }
    return wrote;
}

// The blocks of this recording in its server's files. The server counts a
// block only after its write: one killed between the two left the block in the
// file uncounted, and the file longer than the counted blocks can make it.
qint64 EncodedBlocks(SettingsStore& store) {
    if (ReadSession(store, kConvertedSession) != ReadSession(store, kSession))
        return 0;
    qint64 encoded = std::max<qint64>(0, ReadCount(store, kConverted, 0));
    if (ReadCount(store, kLoop, kLoopRunning) != kLoopEnded) {
        const qint64 beyond = ReadCount(store, kConvertedBeyond, -1);
        const QString file = store.read(kConvertedFile, QString());
        if (beyond >= 0 && !file.isEmpty() && QFileInfo(file).size() > beyond)
            ++encoded;
    }
    return encoded;
}

using Parts = QList<std::pair<qint64, qint64>>;

// The block of those written that holds captured byte `at`, and how far into
// it that byte lies; (`written`, 0) when it lies beyond them.
std::pair<qint64, qint64> BlockAt(qint64 at, qint64 written, qint64 blockSize, const Parts& parts) {
    ServerHandshake::EditorState state;
    state.parts = parts;
    qint64 before = 0;
    for (qint64 block = 0; block < written; ++block) {
        const qint64 bytes = state.blockBytes(block, blockSize);
        if (at < before + bytes)
            return {block, std::max<qint64>(0, at - before)};
        before += bytes;
    }
    return {written, 0};
}

// Where the sound of this recording's output file ends, as its server marked
// it: while it runs, and as it left its last file when it ended (the sound of
// that file's frames, short of the silence the last one is filled up with,
// also when a full disk cut the file inside a block it never counted).
std::optional<WrittenSound> ServerMark(SettingsStore& store) {
    if (ReadSession(store, kConvertedSession) != ReadSession(store, kSession))
        return std::nullopt;
    return WrittenSound::parse(store.read(kConvertedSound, QString()));
}

// The mark of a server still running: what it has yet to write may still
// need the blocks before it.
std::optional<WrittenSound> RunningServerMark(SettingsStore& store) {
    if (ReadCount(store, kLoop, kLoopRunning) == kLoopEnded)
        return std::nullopt;
    return ServerMark(store);
}

} // namespace

qint64 UnacknowledgedBlocks(SettingsStore& store) {
    store.sync();
    const qint64 written = ReadCount(store, kWritten, 0);
    return std::max<qint64>(0, written - EncodedBlocks(store));
}

std::optional<BufferExtents> UnencodedExtents(SettingsStore& store) {
    store.sync();
    const qint64 blockSize = ReadCount(store, kBlockSize, 0);
    if (blockSize <= 0)
        return std::nullopt;
    const qint64 written = ReadCount(store, kWritten, 0);
    const qint64 ringBase = std::clamp<qint64>(ReadCount(store, kRingBase, 0), 0, std::max<qint64>(0, written));
    ServerHandshake::EditorState state;
    state.parts = ParseParts(store.read(kPartBlocks, QString()));
    // The file was emptied only of blocks the server had encoded: those
    // before the ring's base are gone from it either way.
    qint64 first = std::clamp<qint64>(EncodedBlocks(store), ringBase, written);
    qint64 skip = 0;
    // Where the server marked its file's sound, the encoder's held-back end
    // of the blocks it acknowledged is not in the file: the file's frames
    // tell where its sound ends, to the sample frame.
    if (const std::optional<WrittenSound> mark = ServerMark(store)) {
        const qint64 inFile = CapturedBytesInFile(*mark, store.read(kConvertedFile, QString()));
        if (inFile >= 0) {
            std::tie(first, skip) = BlockAt(inFile, written, blockSize, state.parts);
            if (first < ringBase) {
                first = ringBase;
                skip = 0;
            }
        }
    }
    BufferExtents extents;
    for (qint64 block = first; block < written; ++block) {
        const qint64 from = block == first ? skip : 0;
        const qint64 bytes = state.blockBytes(block, blockSize) - from;
        if (bytes > 0 || from == 0)
            extents.append({BufferBlockOffset(block, ringBase, blockSize) + from, bytes});
    }
    return extents;
}

bool SoundLeftUnencoded(SettingsStore& store) {
    const std::optional<BufferExtents> extents = UnencodedExtents(store);
    if (!extents)
        return UnacknowledgedBlocks(store) > 0;
    for (const auto& extent : *extents)
        if (extent.second > 0)
            return true;
    return false;
}

QString StoredMessageText(int number, const QString& text) {
    return QString::number(number) + QLatin1Char('\t') + text;
}

std::optional<StoredMessage> ParseStoredMessage(const QString& stored) {
    const qsizetype tab = stored.indexOf(QLatin1Char('\t'));
    const int number = tab > 0 ? stored.left(tab).toInt() : 0;
    if (number <= 0)
        return std::nullopt;
    return StoredMessage{number, stored.mid(tab + 1)};
}

// ---- editor side ----

CaptureHandshake::CaptureHandshake(SettingsStore& store) : m_store(store) {}

CaptureHandshake::KeyValues CaptureHandshake::owned() const {
    return {{kSession, Text(m_session)},
            {kWritten, Text(m_written)},
            {kRingBase, Text(m_ringBase)},
            {kWriting, QStringLiteral("0")},
            {kEndRequest, Text(m_endRequest)},
            {kPartBlocks, PartsText(m_parts)},
            {kBlockSize, Text(m_blockSize)}};
}

void CaptureHandshake::publish() { WriteAll(m_store, owned()); }

void CaptureHandshake::syncAndReassert() {
    m_store.sync();
    if (Reassert(m_store, owned()))
        m_store.sync();
}

void CaptureHandshake::reset() {
    quint32 session = 0;
    while (session == 0 || session == m_session)
        session = QRandomGenerator::global()->generate() & 0x7fffffff;
    m_session = session;
    m_written = 0;
    m_ringBase = 0;
    m_endRequest = kGoOn;
    m_blockSize = 0;
    m_parts.clear();
    publish();
    m_store.sync();
}

qint64 CaptureHandshake::blocksAcknowledged() {
    syncAndReassert();
    if (ReadSession(m_store, kConvertedSession) != m_session)
        return 0;
    const qint64 acknowledged = ReadCount(m_store, kConverted, 0);
    return acknowledged < 0 ? 0 : qMin(acknowledged, m_written);
}

qint64 CaptureHandshake::firstBlockNotInFile() {
    const std::optional<WrittenSound> mark = RunningServerMark(m_store);
    if (!mark)
        return m_written;
    return std::max(m_ringBase, BlockAt(mark->markedBytes(), m_written, m_blockSize, m_parts).first);
}

bool CaptureHandshake::dropBlocksBefore(QFileDevice& file, qint64 block) {
    const qint64 from = BufferBlockOffset(block, m_ringBase, m_blockSize);
    QByteArray rest;
    if (from < file.size()) {
        if (!file.seek(from))
            return false;
        rest = file.read(file.size() - from);
        if (rest.size() != file.size() - from)
            return false;
    }
    return file.resize(0) && (rest.isEmpty() || (file.seek(0) && WriteWhole(file, rest.constData(), rest.size())));
}

bool CaptureHandshake::appendBlock(QFileDevice& file, const char* data, qint64 size, qint64 blockSize) {
    // Empty the file only when the server has encoded every block in it: then
    // nothing it still has to read can be lost. The blocks whose end the
    // encoder still holds back stay: a server killed now leaves their sound
    // nowhere else.
    const bool caughtUp = m_written > m_ringBase && blocksAcknowledged() == m_written;
    m_blockSize = blockSize;
    const qint64 keepFrom = caughtUp ? firstBlockNotInFile() : m_ringBase;
    bool ok = true;
    if (keepFrom > m_ringBase) {
        ok = dropBlocksBefore(file, keepFrom);
        m_ringBase = keepFrom; // the file's start has gone either way
    }
    const qint64 offset = BufferBlockOffset(m_written, m_ringBase, blockSize);
    ok = ok && file.seek(offset) && WriteWhole(file, data, size) && file.flush();
    if (ok) {
        // The list of parts stays whole: it tells the bytes before any block.
        if (size < blockSize)
            m_parts.append({m_written, size});
        ++m_written;
    }
    publish();
    m_store.sync();
    return ok;
}

void CaptureHandshake::requestFinish() { requestEnd(kFinish); }

void CaptureHandshake::requestAbandon() { requestEnd(kAbandon); }

void CaptureHandshake::requestEnd(int request) {
    m_endRequest = request;
    m_store.write(kEndRequest, Text(m_endRequest));
    m_store.sync();
}

bool CaptureHandshake::serverEnded() {
    syncAndReassert();
    return ReadSession(m_store, kConvertedSession) == m_session &&
           ReadCount(m_store, kLoop, kLoopRunning) == kLoopEnded;
}

int CaptureHandshake::endReason() {
    syncAndReassert();
    return static_cast<int>(ReadCount(m_store, kEndReason, kEndedAsAsked));
}

std::optional<StoredMessage> CaptureHandshake::endMessage() {
    if (!serverEnded())
        return std::nullopt; // the words of another recording's end
    return ParseStoredMessage(m_store.read(kEndText, QString()));
}

// ---- server side ----

ServerHandshake::ServerHandshake(SettingsStore& store) : m_store(store) {}

ServerHandshake::KeyValues ServerHandshake::owned() const {
    return {{kConvertedSession, Text(m_session)},
            {kConverted, Text(m_published)},
            {kConvertedFile, m_outputPath},
            {kConvertedBeyond, Text(m_beyond)},
            {kConvertedSound, m_sound},
            {kEndText, m_endText},
            {kLoop, Text(m_loop)},
            {kEndReason, Text(m_endReason)}};
}

void ServerHandshake::publish() {
    m_published = m_converted;
    WriteAll(m_store, owned());
}

void ServerHandshake::begin() {
    m_store.sync();
    m_session = ReadSession(m_store, kSession);
    m_converted = 0;
    m_outputPath.clear();
    m_beyond = -1;
    m_sound.clear();
    m_loop = kLoopRunning;
    m_endReason = kEndedAsAsked;
    m_endText.clear();
    publish();
    m_store.sync();
}

ServerHandshake::EditorState ServerHandshake::poll() {
    m_store.sync();
    if (Reassert(m_store, owned()))
        m_store.sync();
    EditorState state;
    if (ReadSession(m_store, kSession) != m_session)
        return state; // another recording's values: nothing to do yet
    state.written = ReadCount(m_store, kWritten, 0);
    state.ringBase = ReadCount(m_store, kRingBase, 0);
    state.endRequest = static_cast<int>(ReadCount(m_store, kEndRequest, kGoOn));
    state.parts = ParseParts(m_store.read(kPartBlocks, QString()));
    if (state.endRequest != kFinish && state.endRequest != kAbandon)
        state.endRequest = kGoOn;
    return state;
}

qint64 ServerHandshake::EditorState::blockBytes(qint64 block, qint64 blockSize) const {
    for (const auto& [partBlock, bytes] : parts)
        if (partBlock == block)
            return std::min(bytes, blockSize);
    return blockSize;
}

void ServerHandshake::acknowledge(qint64 beyond, const QString& sound) {
    ++m_converted;
    m_published = m_converted;
    m_beyond = beyond;
    m_sound = sound;
    // Together: the size and the mark belong to the count.
    m_store.write(kConverted, Text(m_published));
    m_store.write(kConvertedBeyond, Text(m_beyond));
    m_store.write(kConvertedSound, m_sound);
    m_store.sync();
}

void ServerHandshake::setOutputFile(const QString& name, const QString& path, qint64 beyond,
                                    const QString& sound) {
    m_outputFile = name;
    m_outputPath = path;
    m_beyond = path.isEmpty() ? -1 : beyond;
    m_sound = path.isEmpty() ? QString() : sound;
    m_store.write(kFilePath, name);
    m_store.write(kConvertedFile, m_outputPath);
    m_store.write(kConvertedBeyond, Text(m_beyond));
    m_store.write(kConvertedSound, m_sound);
    m_store.sync();
}

void ServerHandshake::finish(int reason, const QString& text) {
    // The words first: an editor that sees the end finds them already there.
    m_endText = reason == kEndedAsAsked || text.isEmpty() ? QString() : StoredMessageText(reason, text);
    m_store.write(kEndText, m_endText);
    m_store.sync();
    m_loop = kLoopEnded;
    m_endReason = reason;
    publish();
    m_store.sync();
}

} // namespace kelbrin
