#pragma once
#include "SettingsStore.h"

#include <QHash>
#include <QObject>
#include <QSettings>
#include <memory>

namespace kelbrin {

// $XDG_CONFIG_HOME/Pelorin/Kelbrin.conf, section [Kelbrin], string values.
class QtSettingsStore final : public SettingsStore {
public:
    QtSettingsStore();
    ~QtSettingsStore() override;
    // From now on the store is `file` instead of the one the environment
    // names; what this one holds unwritten is written first. The store stays
    // the same object, so whoever holds it follows.
    void moveTo(const QString& file);
    QString read(const QString& key, const QString& defaultValue) override;
    void write(const QString& key, const QString& value) override;
    bool contains(const QString& key) override;
    void sync() override;
    QString folder() const override;
    std::unique_ptr<SettingsWatch> watch(std::function<void()> changed) override;

    // The folder that holds Kelbrin.conf, whichever store is in use.
    static QString fileFolder();

private:
    // What identifies one version of the file: a rewrite (a new file renamed
    // over it) or a touch changes at least one of these.
    struct FileStamp {
        qint64 inode = -1;
        qint64 size = -1;
        qint64 modifiedNs = -1;
        qint64 changedNs = -1;
        bool operator==(const FileStamp&) const = default;
    };
    static FileStamp stampOf(const QString& path);

    // Reports a failure QSettings holds, once until it clears.
    void checkStatus();
    // Whether no other process holds the file's lock beyond `waitMs`; it is left free.
    bool lockFree(int waitMs) const;
    // Hands the values set since to QSettings, to go with its next sync.
    void sendPending();
    void sendBeforeLeaving();
    void queueFlush(int ms);

    std::unique_ptr<QSettings> m_settings;
    QHash<QString, QString> m_pending; // values set and not yet handed to QSettings
    QObject m_flusher;                 // runs the flushes on this store's thread
    bool m_flushQueued = false;
    bool m_failing = false;
    bool m_written = true;      // values handed to QSettings since the last sync (and before the first)
    FileStamp m_afterSync;      // the file as the last sync left it
    qint64 m_lastSeenMs = -1; // file timestamp after this process's last sync
    qint64 m_lastReadAtMs = 0; // when this process last read the file
};

} // namespace kelbrin
