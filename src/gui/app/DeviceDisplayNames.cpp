/*
 * Boxes list devices by shown text while each item keeps its stored name as Qt::UserRole data;
 * StoredDevice and FindStoredDevice read that data back.
 */
#include "DeviceDisplayNames.h"

#include "Translation.h"
#include "core/app/TextCatalog.h"
#include "platform/media/MediaPlatform.h"

#include <QComboBox>
#include <QListWidget>

namespace kelbrin {

namespace {
constexpr int kDefaultOutputText = 3390;
constexpr int kDefaultCaptureText = 3391;
} // namespace

QString DeviceDisplayName(const QString& stored) {
    if (stored == kDefaultOutputName)
        return DisplayText(GetText(kDefaultOutputText));
    if (stored == kDefaultCaptureName)
        return DisplayText(GetText(kDefaultCaptureText));
    return stored;
}

void AddDeviceItems(QComboBox* box, const QStringList& stored) {
    for (const QString& name : stored)
        box->addItem(DeviceDisplayName(name), name);
}

void AddDeviceItems(QListWidget* list, const QStringList& stored) {
    for (const QString& name : stored) {
        auto* item = new QListWidgetItem(DeviceDisplayName(name), list);
        item->setData(Qt::UserRole, name);
    }
}

QString StoredDevice(const QComboBox* box) {
    const QVariant data = box->currentData();
    // An item without data falls back to its shown text; with no current item both are empty,
    // giving "".
    return data.isValid() ? data.toString() : box->currentText();
}

int FindStoredDevice(const QComboBox* box, const QString& stored) {
    // Exact, case-sensitive match on the stored name, so a name differing only in case is not
    // found.
    return box->findData(stored, Qt::UserRole, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

} // namespace kelbrin
