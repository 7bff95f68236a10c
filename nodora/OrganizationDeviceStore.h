#pragma once

// The organisation device file, "Organization/OrganizationDevice.xml" in the
// operator's data directory: one "Device" element per device under the root
// "OrganizationDevice", the password encrypted (DeviceCipher.h). Every
// operation reads the file and rewrites it whole, in one pass that keeps
// what no change reaches byte for byte (DeviceFileImage.h); once the start's
// list is written, each listed device is tied to its own record (WriteList).
// Rewrites go through the checked write, so the file is whole or unchanged
// (SaveProblem says why a change was not saved). The file is read through the bounded XML
// reader (nesting, size, no DTD); one it refuses, an empty one, or one whose
// root is not "OrganizationDevice", is moved aside ("<file>.bad-<time>"),
// never written over. A file the system cannot read now (no right, a disk
// fault) is not damaged and not empty: it stays where it is, no change is
// written until it reads again, and ReadFailed says so.
//
// No lock: the page uses it on the GUI thread only.

#include "DeviceCipher.h"
#include "DeviceFileImage.h"
#include "DeviceListFile.h"
#include "TabDevice.h"

#include <toolgrain/BoundedXml.h>

#include <QByteArray>
#include <QDomDocument>
#include <QString>
#include <QVector>

#include <memory>
#include <vector>


class COrganizationDeviceStore {
public:
    // Works on the default file; creates its folder and checks the file: a
    // missing one becomes an empty document, a broken or empty one is moved
    // aside first (MovedAsidePath tells where).
    COrganizationDeviceStore();

    static COrganizationDeviceStore* GetInstance();
    static void Release();
    // Operator's data directory + "/Organization/OrganizationDevice.xml".
    static QString DefaultFilePath();

    void SetFilePath(const QString& path);
    const QString& FilePath() const { return m_strFilePath; }
    // Set when the construction moved a broken file aside.
    const QString& MovedAsidePath() const { return m_strMovedAside; }
    // Why the construction refused the file ("<file>: <why>"); empty when it did not.
    const QString& RefusalReason() const { return m_strRefusal; }
    // Why the last change was not written (the operator's reason: the disk is
    // full, ...); empty when it was, or when it failed before writing.
    const QString& SaveProblem() const { return m_strSaveProblem; }
    // Whether the last read of the file failed in the system (no right, a disk
    // fault), and its errno then: the file is left as it is.
    bool ReadFailed() const { return m_nReadError >= 0; }
    int ReadError() const { return m_nReadError; }

    // A record's element as the file holds it, for a record the device
    // service does not take: written back as it stands (its attributes in
    // their order, its text and its children), so a version that takes it
    // finds it whole.
    struct StoredElement {
        QDomDocument element; // as read, the root of a document of its own
        QByteArray text;      // its text in the file, in UTF-8; empty when it could not be told
    };

    bool CreateEmptyFile();
    // Appends one record per child element of the root, in document order
    // (and, when `elements` is given, each element as it stands); the count
    // read, -1 when the file cannot be read or parsed.
    int ReadDevices(std::vector<TabDevice_t>& out, std::vector<StoredElement>* elements = nullptr);
    bool IsEmpty();
    // 0 after rewriting, -1 on failure.
    int AppendDevice(TabDevice_t device);
    // Removes the first element whose "idUnique" reads exactly `idUnique`.
    void RemoveDevice(const QString& idUnique);
    // Rewrites every element whose "idUnique" is the record's id.
    bool ModifyDevice(TabDevice_t device);

    // Several changes in one rewrite, applied in order. Once the start's
    // list was written (WriteList, saved or not), each listed device is tied
    // to its own record: a change reaches the record of its device whatever
    // ids the file holds, and the save writes the whole list (the start's
    // write included, when that failed). The file must then still hold what
    // this store last read or wrote; a file changed by someone else takes no
    // change. Before that, records are found by their "idUnique": an
    // appended device whose id an element holds already never takes that
    // element's place (the element is a device of an earlier start the
    // service has not numbered, its file could not be read then), and moves
    // to a free id above the file's.
    struct Change {
        enum Kind {
            Append,
            Modify,
            Remove
        };
        Kind kind = Append;
        TabDevice_t device;
        QString idText; // Remove: the exact "idUnique" text (empty: device.idUnique in decimal)
    };
    bool ApplyChanges(const std::vector<Change>& changes);
    // Replaces the whole list. Refused while the last ReadDevices failed: a
    // list built from that read lacks what the file holds.
    bool WriteDevices(const std::vector<TabDevice_t>& devices);
    // The same with records kept as the file held them, in list order, and
    // ties each device of the list to its record (ApplyChanges). A kept
    // record whose id a device of the list holds moves to a free id, so no
    // change made for a device ever reaches it; every other byte stays as it
    // was. A device read from a record of the last ReadDevices keeps that
    // record's text (attributes and children this version does not know,
    // spacing, the comment before it) with its new id; the file's root and
    // what stands between records stay too.
    struct ListEntry {
        TabDevice_t device; // unless kept
        bool kept = false;
        StoredElement element; // when kept
        int fromRecord = -1;   // the record of the last ReadDevices it was read from; -1 none
    };
    bool WriteList(const std::vector<ListEntry>& entries);
    // The device's record as the file keeps it (once the list is tied, the
    // record tied to the device): false when the file holds none.
    bool StoredDevice(qint64 uniqueId, TabDevice_t* out);
    // Why the settings could not be read (the device key is then not known);
    // empty when they were.
    const QString& UnreadSettings() const { return m_key.unreadSettings; }

    // Reads a device list from memory (an imported file named `name`): false,
    // with the reason, when the bounded reader refuses the text or its root is
    // not "OrganizationDevice".
    static bool ParseDevices(const QByteArray& xml, const QString& name, const CipherKey& key,
                             std::vector<TabDevice_t>* out, QString* reason = nullptr);
    // Why the file cannot keep the record (a text holding a character XML
    // cannot hold), for the operator; empty when it can.
    static QString UnstorableReason(const TabDevice_t& device);
    // The text with each character XML cannot hold shown as "<U+FFFF>".
    static QString Printable(const QString& text);

private:
    // `image`, when given, takes the file in pieces, and `bytes` its bytes.
    UTIL::XmlCheckResult Load(QDomDocument* doc, DeviceFileImage* image = nullptr, QByteArray* bytes = nullptr) const;
    bool ApplyToList(const std::vector<Change>& changes);
    void ApplyByIds(DeviceFileImage& image, const std::vector<Change>& changes) const;
    // A record's text rewritten with the device's seven attributes, its other
    // attributes and children kept.
    void Rewrite(DeviceFileImage::Record& record, const TabDevice_t& device) const;
    // Whether the record says what the device says (the seven attributes).
    bool Holds(const DeviceFileImage::Record& record, const TabDevice_t& device) const;
    QByteArray NewRecordText(const TabDevice_t& device) const;
    void NoteReadFailure(const UTIL::XmlCheckResult& read) const;
    bool Save(const QByteArray& bytes);
    void CheckFile();
    bool MoveAside();
    // Sets the save problem, logs it and answers false.
    bool Refuse(const QString& problem);

    QString m_strFilePath;
    CipherKey m_key;
    QString m_strMovedAside;
    QString m_strRefusal;
    QString m_strSaveProblem;
    mutable int m_nReadError = -1; // of the last read; -1 when it did not fail in the system
    bool m_bListUnread = false;    // the last ReadDevices failed
    // The file as the last ReadDevices read it: in pieces, its records as
    // devices, its bytes.
    DeviceFileImage m_read;
    std::vector<TabDevice_t> m_readDevices;
    QByteArray m_readBytes;
    bool m_hasRead = false;
    // The list with each device tied to its record, once WriteList ran, and
    // the bytes the file held when this store last read or wrote it.
    std::unique_ptr<DeviceFileImage> m_list;
    QByteArray m_onDisk;
};
