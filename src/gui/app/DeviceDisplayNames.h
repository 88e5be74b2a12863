#pragma once
// The system's default output and capture device keep the names that
// settings and projects store, but a Linux desktop user reads them as what
// they are. Boxes listing devices show the readable name and carry the stored
// one as the item's data, so what is saved never depends on the language.

#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

namespace kelbrin {

// The stored name of the default capture device (device 0 of the list).
inline const QString kDefaultCaptureName = QStringLiteral("Wave Mapper");

// What a user reads for a stored device name: the two defaults in the chosen
// language, any other name as it is.
QString DeviceDisplayName(const QString& stored);

// Fills a box with stored names, shown readable.
void AddDeviceItems(QComboBox* box, const QStringList& stored);
void AddDeviceItems(QListWidget* list, const QStringList& stored);
// The stored name of the box's current item ("" when none is chosen).
QString StoredDevice(const QComboBox* box);
// The row of a stored name, -1 when the box does not list it.
int FindStoredDevice(const QComboBox* box, const QString& stored);

} // namespace kelbrin
