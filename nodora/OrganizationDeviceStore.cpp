/*
 * Keeps the device list in an XML file and changes it record by record, so that text no change
 * touches goes back as it was read. ReadDevices parses the file into a DeviceFileImage and the
 * devices; WriteList then ties each device to its record and holds that image in m_list. Until
 * m_list exists, changes find their records by id in a freshly loaded file; afterwards they go
 * through the ties, and only while the file's bytes still equal m_onDisk. Every write goes through
 * Save, which leaves the reason for a refusal in m_strSaveProblem.
 */
#include "OrganizationDeviceStore.h"

#include <foundation/Log.h>
#include <formkit/base/NxSavedFile.h>
#include <toolgrain/BoundedXmlQt.h>
#include <toolgrain/RegularFile.h>
#include <toolgrain/Util.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <sys/stat.h>

namespace {

const char kRoot[] = "OrganizationDevice";
const char kElement[] = "Device";
COrganizationDeviceStore* g_pInstance = nullptr;

// Far above any real list (256 devices take some 80 KB), and what an export
// can still encrypt.
UTIL::XmlLimits DeviceFileLimits()
{
    UTIL::XmlLimits limits;
    // Save refuses larger content by the same constant, so a list written here stays within what
    // can be read.
    limits.maxBytes = static_cast<std::size_t>(kMaxPlainDeviceList);
    return limits;
}

// The bounded parse, then the root: a document of another kind is no device
// list, and treating it as an empty one would write over it.
UTIL::XmlCheckResult ParseDeviceDocument(const QByteArray& bytes, const QString& name, QDomDocument* doc,
                                         std::vector<UTIL::XmlSpan>* spans = nullptr)
{
    UTIL::XmlCheckResult r = UTIL::ParseBoundedXml(bytes, name, doc, DeviceFileLimits(), spans);
    // A well-formed file with the root <Devices> is refused too: the tag has to equal
    // OrganizationDevice, case included.
    if (r.ok() && doc->documentElement().tagName() != kRoot) {
        r = UTIL::XmlParserRefusal(name.toStdString(),
                                   "the root element is <" + doc->documentElement().tagName().toStdString() +
                                       ">, not <" + kRoot + ">",
                                   0);
        doc->clear();
    }
    return r;
}

// Sets seven attributes and leaves others the element carries alone, which is why Rewrite can pass
// an element parsed from the file.
void SetAttributes(const CipherKey& key, QDomElement& element, const TabDevice_t& device)
{
    element.setAttribute("idUnique", QString::number(device.idUnique));
    element.setAttribute("name", device.name);
    element.setAttribute("domain", device.domain);
    element.setAttribute("port", QString::number(device.port));
    element.setAttribute("username", device.username);
    element.setAttribute("type", QString::number(device.type));
    // A password that could not be read goes back in its stored form as long as no new one was
    // entered; encoding the empty password instead would lose it. With password "" and
    // unreadPassword "abc" the attribute stays "abc".
    element.setAttribute("password", device.password.isEmpty() && !device.unreadPassword.isEmpty()
                                         ? device.unreadPassword
                                         : EncodePasswordAttribute(key, device.password));
}

// Turns one element into a device. An id, port or type that is missing or no number reads as 0,
// and a password that does not decode does not drop the device: its raw text is kept for
// SetAttributes to write back.
TabDevice_t ReadElement(const CipherKey& key, const QDomElement& element)
{
    TabDevice_t device;
    device.idUnique = element.attribute("idUnique").toLongLong();
    device.name = element.attribute("name");
    device.domain = element.attribute("domain");
    device.port = element.attribute("port").toInt();
    device.username = element.attribute("username");
    // The low byte becomes a signed 8-bit value: 200 reads as -56. A stored -1 masks to 255 and
    // casts back to -1, so negative types survive.
    device.type = static_cast<std::int8_t>(element.attribute("type").toInt() & 0xFF);
    const QString attribute = element.attribute("password");
    switch (DecodePasswordAttribute(key, attribute, &device.password)) {
    case PasswordRead::Read:
        break;
    case PasswordRead::Refused:
        device.unreadPassword = attribute;
        device.passwordUnread = TabDevice_t::PasswordUnread::Damaged;
        Foundation::Log(Foundation::LogLevel::Warning,
                        "[COrganizationDeviceStore] device %lld: password attribute of %d characters refused; "
                        "kept as stored",
                        static_cast<long long>(device.idUnique), attribute.size());
        break;
    case PasswordRead::NotThisKey:
        device.unreadPassword = attribute;
        // Without the settings the key in use is the built-in one, which
        // says nothing of the key the file was written with.
        device.passwordUnread = key.unreadSettings.isEmpty() ? TabDevice_t::PasswordUnread::OtherKey
                                                             : TabDevice_t::PasswordUnread::SettingsUnread;
        Foundation::Log(Foundation::LogLevel::Warning,
                        "[COrganizationDeviceStore] device %lld: the password does not decrypt with the key in use; "
                        "kept as stored",
                        static_cast<long long>(device.idUnique));
        break;
    }
    return device;
}

// Hands out ids no record holds: above the highest, or the lowest free one
// when the highest is the largest id there is.
class FreeIds {
public:
    void Take(qint64 id)
    {
        m_taken.insert(id);
        m_highest = std::max(m_highest, id);
    }
    void Take(const QString& idText)
    {
        bool number = false;
        const qint64 id = idText.toLongLong(&number);
        if (number)
            Take(id);
    }
    qint64 Next()
    {
        // With 3 and 7 taken the result is 8. With the largest qint64 taken, adding 1 would
        // overflow, so the search climbs from 1 past the taken ids: 1 and 2 taken give 3.
        qint64 id = m_highest < std::numeric_limits<qint64>::max() ? m_highest + 1 : 1;
        while (m_taken.contains(id))
            ++id;
        Take(id);
        return id;
    }

private:
    QSet<qint64> m_taken;
    qint64 m_highest = 0;
};

// Gives every record not tied to a device whose id is `id` a free id: the
// id is a device's now.
void MoveOffId(DeviceFileImage& image, qint64 id)
{
    // Two passes: a free id can be told only once the ids of all records are known, so the first
    // pass collects them and the second moves records.
    FreeIds free;
    bool held = false;
    for (const DeviceFileImage::Record& r : image.records) {
        free.Take(r.idText);
        held = held || (r.device < 0 && !r.idText.isEmpty() && r.idText.toLongLong() == id);
    }
    if (!held)
        return;
    free.Take(id);
    for (DeviceFileImage::Record& r : image.records) {
        bool number = false;
        // Text that is no number converts to 0; `number` keeps such a record from passing for id
        // 0.
        if (r.device >= 0 || r.idText.toLongLong(&number) != id || !number)
            continue;
        // With records 5 and 9 and a new device 5, the record moves to 10 and the device takes 5.
        const qint64 to = free.Next();
        if (SetRecordId(r, to))
            Foundation::Log(Foundation::LogLevel::Warning,
                            "[COrganizationDeviceStore] device %lld of the file moves to id %lld: a new device has "
                            "its id",
                            static_cast<long long>(id), static_cast<long long>(to));
    }
}

// Whether the file's record says what the device says, password included.
bool SameStoredFields(const TabDevice_t& stored, const TabDevice_t& device)
{
    // While the stored password is unread, the two match only if the device has no password
    // entered and carries the same raw text. One that was read is compared in its decoded form.
    const bool samePassword = stored.unreadPassword.isEmpty()
                                  ? device.unreadPassword.isEmpty() && device.password == stored.password
                                  : device.password.isEmpty() && device.unreadPassword == stored.unreadPassword;
    // The id is not compared: Rewrite and WriteList set it on their own, so a new id alone does
    // not have the other attributes written again.
    return samePassword && stored.name == device.name && stored.domain == device.domain &&
           stored.port == device.port && stored.username == device.username && stored.type == device.type;
}

void ReadRoot(const CipherKey& key, const QDomElement& root, std::vector<TabDevice_t>* out,
              std::vector<COrganizationDeviceStore::StoredElement>* elements = nullptr,
              const DeviceFileImage* image = nullptr)
{
    // Counts elements in step with image->records; both have to be in the same order for the text
    // to belong to its element.
    int at = 0;
    for (QDomElement element = root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement(), ++at) {
        out->push_back(ReadElement(key, element));
        if (!elements)
            continue;
        // A document of its own: it outlives the file's.
        QDomDocument own;
        own.appendChild(own.importNode(element, true));
        const bool told = image && static_cast<std::size_t>(at) < image->records.size();
        elements->push_back({own, told ? image->records[static_cast<std::size_t>(at)].text : QByteArray()});
    }
}

QString StoredId(const COrganizationDeviceStore::StoredElement& stored)
{
    return stored.element.documentElement().attribute("idUnique");
}

} // namespace

// The key is settled before CheckFile, which may create the file through Save, and Save refuses
// while the settings are unread.
COrganizationDeviceStore::COrganizationDeviceStore()
    : m_strFilePath(DefaultFilePath()), m_key(CipherKey::FromSettings())
{
    QDir().mkpath(QFileInfo(m_strFilePath).absolutePath());
    NXGUI::RemoveSaveLeftovers(m_strFilePath);
    CheckFile();
}

COrganizationDeviceStore* COrganizationDeviceStore::GetInstance()
{
    if (!g_pInstance)
        g_pInstance = new COrganizationDeviceStore();
    return g_pInstance;
}

void COrganizationDeviceStore::Release()
{
    delete g_pInstance;
    g_pInstance = nullptr;
}

QString COrganizationDeviceStore::DefaultFilePath()
{
    return QString::fromLocal8Bit(UTIL::CUtil::getUserPath().c_str()) + "/Organization/OrganizationDevice.xml";
}

void COrganizationDeviceStore::SetFilePath(const QString& path)
{
    m_strFilePath = path;
}

// Creates a missing file, moves a damaged one aside and puts an empty list in its place, and
// leaves one that cannot be read untouched.
void COrganizationDeviceStore::CheckFile()
{
    struct stat entry {};
    // lstat looks at the link itself, so a dangling link counts as present and not as a missing
    // file.
    if (::lstat(QFile::encodeName(m_strFilePath).constData(), &entry) != 0) {
        // Only a file that is not there is made anew; one the system cannot
        // look at now may be whole.
        const int error = errno;
        if (error == ENOENT)
            CreateEmptyFile();
        else
            NoteReadFailure(UTIL::XmlCheckResult{UTIL::XmlStatus::ReadFailed, 0,
                                                 m_strFilePath.toStdString() + ": " + std::strerror(error), error});
        return;
    }
    QDomDocument doc;
    UTIL::XmlCheckResult r;
    if (S_ISREG(entry.st_mode) && entry.st_size == 0) {
        // An empty file is what a write the disk refused leaves: damaged, not a list without devices.
        r.status = UTIL::XmlStatus::Truncated;
        r.reason = m_strFilePath.toStdString() + ": the file is empty";
    } else {
        r = Load(&doc);
    }
    // A read that failed says nothing of the content: the file stays where it is.
    if (r.status == UTIL::XmlStatus::ReadFailed)
        return;
    if (!r.ok()) {
        m_strRefusal = QString::fromStdString(r.reason);
        // The empty list is written only once the bad file has its other name; after a failed
        // rename it would replace the content that was refused.
        if (MoveAside())
            CreateEmptyFile();
        return;
    }
    if (doc.documentElement().firstChildElement().isNull())
        CreateEmptyFile();
}

void COrganizationDeviceStore::NoteReadFailure(const UTIL::XmlCheckResult& read) const
{
    // Holds the error number of the last failed read; Load and ApplyToList set it back to -1 on
    // each attempt, so an old error does not outlast a good read.
    m_nReadError = read.error;
    Foundation::Log(Foundation::LogLevel::Error,
                    "[COrganizationDeviceStore] %s; the file is left as it is and takes no change until it reads again",
                    read.reason.c_str());
}

bool COrganizationDeviceStore::MoveAside()
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    QString target = m_strFilePath + ".bad-" + stamp;
    // QFile::rename does not replace an existing file, so a taken name would make the move fail. A
    // second file within the same second ends in "-2", a third in "-3".
    for (int n = 2; QFile::exists(target); ++n)
        target = m_strFilePath + ".bad-" + stamp + "-" + QString::number(n);
    if (!QFile::rename(m_strFilePath, target)) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "[COrganizationDeviceStore] %s cannot be moved aside; left as it is",
                        m_strRefusal.toUtf8().constData());
        return false;
    }
    m_strMovedAside = target;
    Foundation::Log(Foundation::LogLevel::Error, "[COrganizationDeviceStore] %s; moved to %s",
                    m_strRefusal.toUtf8().constData(), target.toUtf8().constData());
    return true;
}

bool COrganizationDeviceStore::CreateEmptyFile()
{
    const QString dir = m_strFilePath.left(m_strFilePath.lastIndexOf('/'));
    if (!dir.isEmpty() && !QDir(dir).exists() && !QDir().mkpath(dir))
        Foundation::Log(Foundation::LogLevel::Warning, "create file[%s] failed", dir.toLocal8Bit().constData());
    return Save(DeviceFileImage::Empty().Write());
}

// Reads and parses in one step. `image` and `bytes` may be null and are set only on success, so a
// caller's values survive a failure.
UTIL::XmlCheckResult COrganizationDeviceStore::Load(QDomDocument* doc, DeviceFileImage* image,
                                                    QByteArray* bytes) const
{
    std::string text;
    UTIL::XmlCheckResult r = UTIL::ReadXmlFile(QFile::encodeName(m_strFilePath).toStdString(), &text, DeviceFileLimits());
    m_nReadError = -1;
    if (r.status == UTIL::XmlStatus::ReadFailed)
        NoteReadFailure(r);
    if (!r.ok()) {
        doc->clear();
        return r;
    }
    const QByteArray read(text.data(), static_cast<int>(text.size()));
    std::vector<UTIL::XmlSpan> spans;
    r = ParseDeviceDocument(read, m_strFilePath, doc, image ? &spans : nullptr);
    // The spans were measured on these bytes, so the image has to be cut from the same copy.
    if (image && r.ok())
        *image = DeviceFileImage::FromFile(read, spans, *doc);
    if (bytes && r.ok())
        *bytes = read;
    return r;
}

bool COrganizationDeviceStore::Save(const QByteArray& bytes)
{
    // Cleared first, so a problem from an earlier save is not told again.
    m_strSaveProblem.clear();
    // Passwords written with the built-in key over the file's own could not
    // be read back once the settings read again.
    if (!m_key.unreadSettings.isEmpty())
        return Refuse(QCoreApplication::translate("CDevMgrWidget",
                                                  "the settings file could not be read (%1), so the key of the "
                                                  "device passwords is not known")
                          .arg(m_key.unreadSettings));
    // What the next start would not read is not written.
    if (bytes.size() > kMaxPlainDeviceList) {
        // The division rounds down, hence the 1 added: for a bound a little under 10 MiB it gives
        // 9, and the message says 10.
        m_strSaveProblem = QCoreApplication::translate("CDevMgrWidget", "the device list would be larger than %1 MiB")
                               .arg(kMaxPlainDeviceList / (1024 * 1024) + 1);
        return false;
    }
    return NXGUI::WriteWholeFile(m_strFilePath, bytes, &m_strSaveProblem);
}

namespace {
QString CodeText(QChar c)
{
    return "U+" + QString::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
}
} // namespace

// Puts the code of each character XML cannot hold in its place, so a message can show the text:
// "a", U+0001, "b" becomes "a<U+0001>b".
QString COrganizationDeviceStore::Printable(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size();) {
        const int bad = UTIL::FirstNonXmlCharacter(text.mid(i));
        if (bad < 0)
            return out + text.mid(i);
        out += text.mid(i, bad) + "<" + CodeText(text.at(i + bad)) + ">";
        // `bad` counts from i, not from the start of the text. In "a", U+0001, "b" it is 1, i goes
        // from 0 to 2, and the rest "b" is looked at afresh.
        i += bad + 1;
    }
    return out;
}

// Gives the first problem among name, domain and username, or an empty text when all three can be
// stored.
QString COrganizationDeviceStore::UnstorableReason(const TabDevice_t& device)
{
    // A text with a character XML cannot hold would be written, then refused
    // at the next start, and the whole list with it.
    for (const QString* text : {&device.name, &device.domain, &device.username}) {
        const int at = UTIL::FirstNonXmlCharacter(*text);
        if (at >= 0)
            return QCoreApplication::translate("CDevMgrWidget",
                                               "\"%1\" holds a character (%2) the device file cannot keep")
                .arg(Printable(*text), CodeText(text->at(at)));
    }
    return QString();
}

bool COrganizationDeviceStore::Refuse(const QString& problem)
{
    m_strSaveProblem = problem;
    Foundation::Log(Foundation::LogLevel::Error, "[COrganizationDeviceStore] %s is not saved: %s",
                    m_strFilePath.toUtf8().constData(), problem.toUtf8().constData());
    return false;
}

// Returns how many devices were added to `out`, or -1 with `out` untouched when the file does not
// load. It also keeps the image and bytes WriteList builds on, so a ListEntry's fromRecord counts
// the records of the latest successful read.
int COrganizationDeviceStore::ReadDevices(std::vector<TabDevice_t>& out, std::vector<StoredElement>* elements)
{
    QDomDocument doc;
    DeviceFileImage image;
    QByteArray bytes;
    m_bListUnread = !Load(&doc, &image, &bytes).ok();
    if (m_bListUnread)
        return -1;
    // `out` may already hold devices of the caller's. Only those added here go into m_readDevices,
    // which WriteList indexes with the same number as m_read.records.
    const std::size_t before = out.size();
    ReadRoot(m_key, doc.documentElement(), &out, elements, &image);
    m_read = std::move(image);
    m_readDevices.assign(out.begin() + static_cast<std::ptrdiff_t>(before), out.end());
    m_readBytes = bytes;
    m_hasRead = true;
    // Once a list exists, m_onDisk belongs to it. Taking newer bytes here would let ApplyToList
    // pass its comparison and write over a change made by someone else.
    if (!m_list)
        m_onDisk = bytes;
    return static_cast<int>(out.size() - before);
}

// A failed read gives -1 and so does not count as empty. The call is a full read and replaces what
// ReadDevices remembers.
bool COrganizationDeviceStore::IsEmpty()
{
    std::vector<TabDevice_t> scratch;
    return ReadDevices(scratch) == 0;
}

int COrganizationDeviceStore::AppendDevice(TabDevice_t device)
{
    Change change;
    change.device = device;
    return ApplyChanges({change}) ? 0 : -1;
}

void COrganizationDeviceStore::RemoveDevice(const QString& idUnique)
{
    Change change;
    change.kind = Change::Remove;
    change.idText = idUnique;
    ApplyChanges({change});
}

// An id that no record holds is no failure: nothing matches and the file is saved all the same.
bool COrganizationDeviceStore::ModifyDevice(TabDevice_t device)
{
    Change change;
    change.kind = Change::Modify;
    change.device = device;
    return ApplyChanges({change});
}

bool COrganizationDeviceStore::StoredDevice(qint64 uniqueId, TabDevice_t* out)
{
    if (m_list) {
        // With a list the tie decides, not the file: after a refused save the list already says
        // what the next save will write.
        const int at = m_list->BoundTo(uniqueId);
        QDomDocument doc;
        if (at < 0 || !ParseRecord(m_list->records[static_cast<std::size_t>(at)].text, &doc))
            return false;
        *out = ReadElement(m_key, doc.documentElement());
        out->idUnique = uniqueId;
        return true;
    }
    std::vector<TabDevice_t> stored;
    // A failed read leaves `stored` empty, so the answer is false as for an unknown id. Where
    // records share an id, the first one is given.
    ReadDevices(stored);
    const auto it = std::find_if(stored.begin(), stored.end(),
                                 [uniqueId](const TabDevice_t& device) { return device.idUnique == uniqueId; });
    if (it == stored.end())
        return false;
    *out = *it;
    return true;
}

QByteArray COrganizationDeviceStore::NewRecordText(const TabDevice_t& device) const
{
    QDomDocument doc;
    QDomElement element = doc.createElement(kElement);
    SetAttributes(m_key, element, device);
    return RecordText(element);
}

bool COrganizationDeviceStore::Holds(const DeviceFileImage::Record& record, const TabDevice_t& device) const
{
    QDomDocument doc;
    return ParseRecord(record.text, &doc) && SameStoredFields(ReadElement(m_key, doc.documentElement()), device);
}

// Changes as little of the record as it can: nothing, the id alone, the attributes of the parsed
// element, or the whole text if it does not parse. A record with id "007" for device 7 gets the id
// 7 even when nothing else differs. Its gap and tie stay as they are.
void COrganizationDeviceStore::Rewrite(DeviceFileImage::Record& record, const TabDevice_t& device) const
{
    QDomDocument doc;
    if (!ParseRecord(record.text, &doc)) {
        record.text = NewRecordText(device);
    } else if (SameStoredFields(ReadElement(m_key, doc.documentElement()), device)) {
        // Nothing the file keeps changed (an online state did): its bytes stay.
        if (record.idText != QString::number(device.idUnique) && !SetRecordId(record, device.idUnique))
            record.text = NewRecordText(device);
    } else {
        // Working on the parsed element keeps attributes and children that TabDevice_t has no
        // field for; a new element would drop them.
        QDomElement element = doc.documentElement();
        SetAttributes(m_key, element, device);
        record.text = RecordText(element);
    }
    // Set for each branch: searches go by idText, which has to agree with the text.
    record.idText = QString::number(device.idUnique);
}

// The changes go through in one save or not at all: each is checked before the first is applied,
// and they are applied in memory.
bool COrganizationDeviceStore::ApplyChanges(const std::vector<Change>& changes)
{
    m_strSaveProblem.clear();
    if (m_list)
        return ApplyToList(changes);
    for (const Change& change : changes) {
        const QString problem = change.kind == Change::Remove ? QString() : UnstorableReason(change.device);
        if (!problem.isEmpty())
            return Refuse(problem);
    }
    // Loaded afresh, so the changes meet what the file holds now and not what m_read remembers.
    QDomDocument doc;
    DeviceFileImage image;
    if (!Load(&doc, &image).ok())
        return false;
    ApplyByIds(image, changes);
    return Save(image.Write());
}

void COrganizationDeviceStore::ApplyByIds(DeviceFileImage& image, const std::vector<Change>& changes) const
{
    for (const Change& change : changes) {
        switch (change.kind) {
        case Change::Append:
            // An old record with this id has to give way first, or two records would share it. The
            // -1 leaves the new one untied.
            MoveOffId(image, change.device.idUnique);
            image.Append(NewRecordText(change.device), QString::number(change.device.idUnique), -1);
            break;
        case Change::Modify:
            // Rewrites each record with the id, not just the first, and "007" matches 7 here. An
            // empty text is passed over because it would convert to 0.
            for (DeviceFileImage::Record& r : image.records)
                if (!r.idText.isEmpty() && r.idText.toLongLong() == change.device.idUnique)
                    Rewrite(r, change.device);
            break;
        case Change::Remove: {
            // The exact text: "007" is not "7".
            const QString text = change.idText.isEmpty() ? QString::number(change.device.idUnique) : change.idText;
            // Only the first match goes, and the loop ends there, as Remove shifts the records
            // behind it.
            for (std::size_t i = 0; i < image.records.size(); ++i) {
                if (image.records[i].idText == text) {
                    image.Remove(i);
                    break;
                }
            }
            break;
        }
        }
    }
}

// Works on a copy of m_list that takes its place only after the save, so a refusal or a failed
// write leaves the list and its ties as they were.
bool COrganizationDeviceStore::ApplyToList(const std::vector<Change>& changes)
{
    // The list stands for the file as this store last saw it: a file written
    // by someone else since is not written over.
    std::string text;
    const UTIL::RegularFileResult read =
        UTIL::ReadRegularFile(QFile::encodeName(m_strFilePath).toStdString(), kMaxPlainDeviceList + 1, &text);
    m_nReadError = -1;
    if (read.status == UTIL::FileRead::Failed) {
        NoteReadFailure(UTIL::XmlCheckResult{UTIL::XmlStatus::ReadFailed, 0,
                                             m_strFilePath.toStdString() + ": " + read.reason, read.error});
        return false;
    }
    // The sizes are compared first, as memcmp needs both buffers to be text.size() bytes long.
    if (read.status != UTIL::FileRead::Ok || text.size() != static_cast<std::size_t>(m_onDisk.size()) ||
        std::memcmp(text.data(), m_onDisk.constData(), text.size()) != 0)
        return Refuse(QCoreApplication::translate("CDevMgrWidget",
                                                  "the device file was changed outside this page since it was read; "
                                                  "start Velmora again to list what it holds"));
    DeviceFileImage image = *m_list;
    // Maps a device's id to the place of its record. The places hold throughout the loop below,
    // since new records go to the end and removals wait until after it.
    QHash<qint64, std::size_t> tied;
    for (std::size_t i = 0; i < image.records.size(); ++i)
        if (image.records[i].device >= 0)
            tied.insert(image.records[i].device, i);
    // RemoveDevice brings the id as text, which counts as a number here: "007" means device 7,
    // unlike in ApplyByIds.
    const auto idOf = [](const Change& change) {
        return change.kind == Change::Remove && !change.idText.isEmpty() ? change.idText.toLongLong()
                                                                         : change.device.idUnique;
    };
    // A record the file keeps as it stands (a name holding a character
    // reference XML cannot carry) takes a change that leaves what it says.
    for (const Change& change : changes) {
        const auto at = tied.find(idOf(change));
        if (change.kind == Change::Remove ||
            (change.kind == Change::Modify && at != tied.end() && Holds(image.records[at.value()], change.device)))
            continue;
        const QString problem = UnstorableReason(change.device);
        if (!problem.isEmpty())
            return Refuse(problem);
    }
    std::vector<std::size_t> removed;
    for (const Change& change : changes) {
        const qint64 id = idOf(change);
        // Looked up anew for each change, so it sees ties made or dropped earlier in the batch: a
        // modify of 5 finds the record an append of 5 just added.
        const auto at = tied.find(id);
        switch (change.kind) {
        case Change::Append:
            // A device can be in the list already, for instance after WriteList tied it but its
            // save failed; a second record would double it.
            if (at != tied.end()) {
                Rewrite(image.records[at.value()], change.device);
                break;
            }
            MoveOffId(image, id);
            image.Append(NewRecordText(change.device), QString::number(id), id);
            tied.insert(id, image.records.size() - 1);
            break;
        case Change::Modify:
            // A device WriteList left out has no tie and is passed over; the save goes ahead.
            if (at != tied.end())
                Rewrite(image.records[at.value()], change.device);
            break;
        case Change::Remove:
            if (at != tied.end()) {
                // Removing the record now would shift the places held in `tied`. The tie is
                // dropped at once, so an append of the same id later in the batch makes a new
                // record.
                removed.push_back(at.value());
                tied.erase(at);
            }
            break;
        }
    }
    // From the last, so the places of the others hold.
    std::sort(removed.rbegin(), removed.rend());
    // With places 2 and 5, 5 goes first; had 2 gone first, the record at 5 would stand at 4.
    for (std::size_t at : removed)
        image.Remove(at);
    const QByteArray bytes = image.Write();
    if (!Save(bytes))
        return false;
    *m_list = std::move(image);
    m_onDisk = bytes;
    return true;
}

bool COrganizationDeviceStore::WriteDevices(const std::vector<TabDevice_t>& devices)
{
    std::vector<ListEntry> entries(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i)
        entries[i].device = devices[i];
    return WriteList(entries);
}

// Writes the list in the order given and ties each device to its record for ApplyToList. An entry
// is a device or, with `kept`, a record that stays in the file untied; one that names a record of
// the last read starts from that record's text.
bool COrganizationDeviceStore::WriteList(const std::vector<ListEntry>& entries)
{
    if (m_bListUnread)
        return Refuse(QCoreApplication::translate("CDevMgrWidget", "the device file could not be read, so a list "
                                                                   "made without its devices is not written over it"));
    // The file's root, what stands before it and after the last record stay.
    DeviceFileImage image = m_hasRead ? m_read : DeviceFileImage::Empty();
    // A record that was read but that no entry names is dropped from the file by this.
    image.records.clear();
    const auto source = [this](const ListEntry& entry) -> const DeviceFileImage::Record* {
        const bool read = m_hasRead && entry.fromRecord >= 0 &&
                          static_cast<std::size_t>(entry.fromRecord) < m_read.records.size();
        return read ? &m_read.records[static_cast<std::size_t>(entry.fromRecord)] : nullptr;
    };
    // The ids of all entries are gathered before any is given out, so a moved record does not land
    // on the id of an entry further down.
    QSet<qint64> devices;
    FreeIds free;
    for (const ListEntry& entry : entries) {
        if (entry.kept) {
            free.Take(source(entry) ? source(entry)->idText : StoredId(entry.element));
        } else {
            devices.insert(entry.device.idUnique);
            free.Take(entry.device.idUnique);
        }
    }
    QString problem;
    for (const ListEntry& entry : entries) {
        const DeviceFileImage::Record* from = source(entry);
        DeviceFileImage::Record record;
        if (from) {
            record = *from;
        } else if (entry.kept) {
            // Where the file's text could not be told: the element as it was read.
            const QByteArray& text = entry.element.text;
            // The text noted while reading is preferred, as RecordText writes the element anew.
            // The gap puts the record on a line of its own, indented by four spaces.
            record = {"\n    ", text.isEmpty() ? RecordText(entry.element.element.documentElement()) : text,
                      StoredId(entry.element), -1};
        }
        if (entry.kept) {
            // Only a device taking its id moves it.
            bool number = false;
            const qint64 id = record.idText.toLongLong(&number);
            if (number && devices.contains(id)) {
                // With devices 5 and 9 and a kept record 5, the record moves to 10.
                const qint64 to = free.Next();
                SetRecordId(record, to);
                Foundation::Log(Foundation::LogLevel::Info,
                                "[COrganizationDeviceStore] a kept record moves from id %lld to %lld: a device has "
                                "its id",
                                static_cast<long long>(id), static_cast<long long>(to));
            }
            record.device = -1;
            image.records.push_back(std::move(record));
            continue;
        }
        const TabDevice_t& device = entry.device;
        const QString unstorable = UnstorableReason(device);
        if (!from) {
            if (!unstorable.isEmpty()) {
                // Not in the file: the list is written without it, and says so.
                if (problem.isEmpty())
                    problem = unstorable;
                continue;
            }
            // No MoveOffId is needed: a kept record with this id gives way in its own turn of the
            // loop.
            image.Append(NewRecordText(device), QString::number(device.idUnique), device.idUnique);
            continue;
        }
        // The file's own record, with the device's id; rewritten only where
        // the device says something else.
        const TabDevice_t& stored = m_readDevices[static_cast<std::size_t>(entry.fromRecord)];
        // A changed device that cannot be stored keeps its old record and does not stop the save,
        // whereas a new one that cannot be stored has the save refused.
        if (!SameStoredFields(stored, device)) {
            if (unstorable.isEmpty())
                Rewrite(record, device);
            else
                Foundation::Log(Foundation::LogLevel::Warning,
                                "[COrganizationDeviceStore] device %lld keeps the record the file holds: %s",
                                static_cast<long long>(device.idUnique), unstorable.toUtf8().constData());
        }
        // Done for unchanged devices too, since the file's id text may differ from the device's
        // id.
        if (!SetRecordId(record, device.idUnique))
            Rewrite(record, device);
        record.device = device.idUnique;
        image.records.push_back(std::move(record));
    }
    // Records on lines of their own: so is the root's end tag.
    if (image.inner.isEmpty() && !image.records.empty() && image.records.back().gap.contains('\n'))
        image.inner = "\n";
    const QByteArray bytes = image.Write();
    // With a problem noted nothing is written now. If the file was read before, the image without
    // that device is still kept below, and a later save writes it.
    const bool saved = problem.isEmpty() ? Save(bytes) : Refuse(problem);
    // Saved or not, each device is tied to its record now: a later save
    // writes the list (this one's included) and never reaches another record.
    if (saved || m_hasRead) {
        m_list.reset(new DeviceFileImage(std::move(image)));
        // After a refusal the file still holds what was read, so those are the bytes ApplyToList
        // has to find.
        m_onDisk = saved ? bytes : m_readBytes;
    }
    return saved;
}

// Reads a list from memory with the caller's key and changes nothing in the store. On failure
// `out` is untouched and `reason`, which may be null, gets the cause; on success the devices are
// appended to `out`.
bool COrganizationDeviceStore::ParseDevices(const QByteArray& xml, const QString& name, const CipherKey& key,
                                            std::vector<TabDevice_t>* out, QString* reason)
{
    QDomDocument doc;
    const UTIL::XmlCheckResult r = ParseDeviceDocument(xml, name, &doc);
    if (!r.ok()) {
        if (reason)
            *reason = QString::fromStdString(r.reason);
        return false;
    }
    ReadRoot(key, doc.documentElement(), out);
    return true;
}
