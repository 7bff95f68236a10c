#include "OrganizationDeviceStore.h"

#include <foundation/Log.h>
#include <formkit/base/NxSavedFile.h>
#include <toolgrain/BoundedXmlQt.h>
#include <toolgrain/Util.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>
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
    limits.maxBytes = static_cast<std::size_t>(kMaxPlainDeviceList);
    return limits;
}

// The bounded parse, then the root: a document of another kind is no device
// list, and treating it as an empty one would write over it.
UTIL::XmlCheckResult ParseDeviceDocument(const QByteArray& bytes, const QString& name, QDomDocument* doc,
                                         std::vector<UTIL::XmlSpan>* spans = nullptr)
{
    UTIL::XmlCheckResult r = UTIL::ParseBoundedXml(bytes, name, doc, DeviceFileLimits(), spans);
    if (r.ok() && doc->documentElement().tagName() != kRoot) {
        r = UTIL::XmlParserRefusal(name.toStdString(),
                                   "the root element is <" + doc->documentElement().tagName().toStdString() +
                                       ">, not <" + kRoot + ">",
                                   0);
        doc->clear();
    }
    return r;
}

const char kDeclaration[] = "version=\"1.0\" encoding=\"UTF-8\"";

QDomDocument EmptyDocument()
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", kDeclaration));
    doc.appendChild(doc.createElement(kRoot));
    return doc;
}

// Qt's reader gives a read file's declaration back in single quotes: a file
// changed in place is written with the same declaration as one written whole.
void UseOurDeclaration(QDomDocument& doc)
{
    const QDomNode first = doc.firstChild();
    const QDomNode ours = doc.createProcessingInstruction("xml", kDeclaration);
    if (first.isProcessingInstruction() && first.nodeName() == "xml")
        doc.replaceChild(ours, first);
    else
        doc.insertBefore(ours, first);
}

void SetAttributes(const CipherKey& key, QDomElement& element, const TabDevice_t& device)
{
    element.setAttribute("idUnique", QString::number(device.idUnique));
    element.setAttribute("name", device.name);
    element.setAttribute("domain", device.domain);
    element.setAttribute("port", QString::number(device.port));
    element.setAttribute("username", device.username);
    element.setAttribute("type", QString::number(device.type));
    element.setAttribute("password", device.password.isEmpty() && !device.unreadPassword.isEmpty()
                                         ? device.unreadPassword
                                         : EncodePasswordAttribute(key, device.password));
}

TabDevice_t ReadElement(const CipherKey& key, const QDomElement& element)
{
    TabDevice_t device;
    device.idUnique = element.attribute("idUnique").toLongLong();
    device.name = element.attribute("name");
    device.domain = element.attribute("domain");
    device.port = element.attribute("port").toInt();
    device.username = element.attribute("username");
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

// Sets the value of the attribute "idUnique" in an element's text, leaving
// every other byte as it is; false when the start tag holds none. The text
// is one element of a file the parser took, so its quotes pair up.
bool SetIdInText(QByteArray& text, const QString& id)
{
    const auto space = [&text](int at) { return at < text.size() && QChar::isSpace(static_cast<uchar>(text.at(at))); };
    int at = 1;
    while (at < text.size() && !space(at) && text.at(at) != '/' && text.at(at) != '>')
        ++at; // the tag name
    while (at < text.size()) {
        while (space(at))
            ++at;
        if (at >= text.size() || text.at(at) == '/' || text.at(at) == '>')
            return false;
        const int nameStart = at;
        while (at < text.size() && text.at(at) != '=' && !space(at))
            ++at;
        const QByteArray name = text.mid(nameStart, at - nameStart);
        while (space(at) || (at < text.size() && text.at(at) == '='))
            ++at;
        if (at >= text.size() || (text.at(at) != '"' && text.at(at) != '\''))
            return false;
        const int close = text.indexOf(text.at(at), at + 1);
        if (close < 0)
            return false;
        if (name == "idUnique") {
            text.replace(at + 1, close - at - 1, id.toUtf8());
            return true;
        }
        at = close + 1;
    }
    return false;
}

// Elements written back as the file held them, children of the root. Each
// stands in the document as a processing instruction of a name no file holds
// until the document is written; then its own text takes that place, indented
// as the document's elements are (Qt indents no instruction).
class KeptTexts {
public:
    KeptTexts() : m_target("velmora-kept-" + QUuid::createUuid().toString(QUuid::Id128)) {}

    QDomProcessingInstruction Placeholder(QDomDocument& doc, const QByteArray& text)
    {
        m_texts.append(text);
        return doc.createProcessingInstruction(m_target, QString::number(m_texts.size() - 1));
    }

    QByteArray Write(const QDomDocument& doc) const
    {
        QByteArray bytes = doc.toByteArray(4);
        for (int i = 0; i < m_texts.size(); ++i)
            bytes.replace("<?" + m_target.toLatin1() + ' ' + QByteArray::number(i) + "?>", "    " + m_texts[i]);
        return bytes;
    }

private:
    QString m_target;
    QVector<QByteArray> m_texts;
};

// An element of the file as it was read, with its text while nothing but its
// id changed (an element changed further is written from the document).
struct FileElement {
    QDomElement element;
    QByteArray text;
};

// Gives every element holding `id` an id above every id of the file.
void MoveOffId(QDomElement& root, qint64 id, QVector<FileElement>& read)
{
    qint64 highest = 0;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        highest = std::max(highest, e.attribute("idUnique").toLongLong());
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.attribute("idUnique").toLongLong() != id)
            continue;
        e.setAttribute("idUnique", QString::number(++highest));
        for (FileElement& r : read)
            if (r.element == e && !SetIdInText(r.text, QString::number(highest)))
                r.text.clear();
        Foundation::Log(Foundation::LogLevel::Warning,
                        "[COrganizationDeviceStore] device %lld of the file moves to id %lld: a new device has its id",
                        static_cast<long long>(id), static_cast<long long>(highest));
    }
}

void ReadRoot(const CipherKey& key, const QDomElement& root, std::vector<TabDevice_t>* out,
              std::vector<COrganizationDeviceStore::StoredElement>* elements = nullptr,
              const QVector<QByteArray>& texts = QVector<QByteArray>())
{
    int at = 0;
    for (QDomElement element = root.firstChildElement(); !element.isNull();
         element = element.nextSiblingElement(), ++at) {
        out->push_back(ReadElement(key, element));
        if (!elements)
            continue;
        // A document of its own: it outlives the file's.
        QDomDocument own;
        own.appendChild(own.importNode(element, true));
        elements->push_back({own, texts.value(at)});
    }
}

QString StoredId(const COrganizationDeviceStore::StoredElement& stored)
{
    return stored.element.documentElement().attribute("idUnique");
}

} // namespace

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

void COrganizationDeviceStore::CheckFile()
{
    struct stat entry {};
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
        if (MoveAside())
            CreateEmptyFile();
        return;
    }
    if (doc.documentElement().firstChildElement().isNull())
        CreateEmptyFile();
}

void COrganizationDeviceStore::NoteReadFailure(const UTIL::XmlCheckResult& read) const
{
    m_nReadError = read.error;
    Foundation::Log(Foundation::LogLevel::Error,
                    "[COrganizationDeviceStore] %s; the file is left as it is and takes no change until it reads again",
                    read.reason.c_str());
}

bool COrganizationDeviceStore::MoveAside()
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    QString target = m_strFilePath + ".bad-" + stamp;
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
    return Save(EmptyDocument().toByteArray(4));
}

UTIL::XmlCheckResult COrganizationDeviceStore::Load(QDomDocument* doc, QVector<QByteArray>* texts) const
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
    const QByteArray bytes = QByteArray::fromRawData(text.data(), static_cast<int>(text.size()));
    std::vector<UTIL::XmlSpan> spans;
    r = ParseDeviceDocument(bytes, m_strFilePath, doc, texts ? &spans : nullptr);
    if (texts && r.ok()) {
        *texts = UTIL::RootChildTexts(bytes, spans, *doc);
        if (texts->isEmpty() && !spans.empty())
            Foundation::Log(Foundation::LogLevel::Warning,
                            "[COrganizationDeviceStore] %s: the places of its records are not known; a record "
                            "written back is written from what was read",
                            m_strFilePath.toUtf8().constData());
    }
    return r;
}

bool COrganizationDeviceStore::Save(const QByteArray& bytes)
{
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

QString COrganizationDeviceStore::Printable(const QString& text)
{
    QString out;
    for (int i = 0; i < text.size();) {
        const int bad = UTIL::FirstNonXmlCharacter(text.mid(i));
        if (bad < 0)
            return out + text.mid(i);
        out += text.mid(i, bad) + "<" + CodeText(text.at(i + bad)) + ">";
        i += bad + 1;
    }
    return out;
}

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

int COrganizationDeviceStore::ReadDevices(std::vector<TabDevice_t>& out, std::vector<StoredElement>* elements)
{
    QDomDocument doc;
    QVector<QByteArray> texts;
    m_bListUnread = !Load(&doc, elements ? &texts : nullptr).ok();
    if (m_bListUnread)
        return -1;
    const std::size_t before = out.size();
    ReadRoot(m_key, doc.documentElement(), &out, elements, texts);
    return static_cast<int>(out.size() - before);
}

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

bool COrganizationDeviceStore::ModifyDevice(TabDevice_t device)
{
    Change change;
    change.kind = Change::Modify;
    change.device = device;
    return ApplyChanges({change});
}

bool COrganizationDeviceStore::ApplyChanges(const std::vector<Change>& changes)
{
    m_strSaveProblem.clear();
    for (const Change& change : changes) {
        const QString problem = change.kind == Change::Remove ? QString() : UnstorableReason(change.device);
        if (!problem.isEmpty())
            return Refuse(problem);
    }
    QDomDocument doc;
    QVector<QByteArray> texts;
    if (!Load(&doc, &texts).ok())
        return false;
    UseOurDeclaration(doc);
    QDomElement root = doc.documentElement();
    // What no change reaches stays as the file holds it.
    QVector<FileElement> read;
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        read.append({e, texts.value(read.size())});
    for (const Change& change : changes) {
        switch (change.kind) {
        case Change::Append: {
            MoveOffId(root, change.device.idUnique, read);
            QDomElement element = doc.createElement(kElement);
            SetAttributes(m_key, element, change.device);
            root.appendChild(element);
            break;
        }
        case Change::Modify:
            for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                if (e.attribute("idUnique").toLongLong() != change.device.idUnique)
                    continue;
                SetAttributes(m_key, e, change.device);
                for (FileElement& r : read)
                    if (r.element == e)
                        r.text.clear();
            }
            break;
        case Change::Remove: {
            // The exact text: "007" is not "7".
            const QString text = change.idText.isEmpty() ? QString::number(change.device.idUnique) : change.idText;
            for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
                if (e.attribute("idUnique") == text) {
                    root.removeChild(e);
                    break;
                }
            }
            break;
        }
        }
    }
    KeptTexts kept;
    for (const FileElement& r : read)
        if (!r.text.isEmpty() && r.element.parentNode() == root)
            root.replaceChild(kept.Placeholder(doc, r.text), r.element);
    return Save(kept.Write(doc));
}

bool COrganizationDeviceStore::WriteDevices(const std::vector<TabDevice_t>& devices)
{
    std::vector<ListEntry> entries(devices.size());
    for (std::size_t i = 0; i < devices.size(); ++i)
        entries[i].device = devices[i];
    return WriteList(entries);
}

bool COrganizationDeviceStore::WriteList(const std::vector<ListEntry>& entries)
{
    if (m_bListUnread)
        return Refuse(QCoreApplication::translate("CDevMgrWidget", "the device file could not be read, so a list "
                                                                   "made without its devices is not written over it"));
    QSet<qint64> used;
    qint64 highest = 0;
    for (const ListEntry& entry : entries) {
        const qint64 id = entry.kept ? StoredId(entry.element).toLongLong() : entry.device.idUnique;
        highest = std::max(highest, id);
        if (entry.kept)
            continue;
        used.insert(id);
        const QString problem = UnstorableReason(entry.device);
        if (!problem.isEmpty())
            return Refuse(problem);
    }
    QDomDocument doc = EmptyDocument();
    QDomElement root = doc.documentElement();
    KeptTexts kept;
    for (const ListEntry& entry : entries) {
        if (!entry.kept) {
            QDomElement element = doc.createElement(kElement);
            SetAttributes(m_key, element, entry.device);
            root.appendChild(element);
            continue;
        }
        QString idText = StoredId(entry.element);
        const qint64 id = idText.toLongLong();
        if (!idText.isEmpty() && used.contains(id)) {
            idText = QString::number(++highest);
            Foundation::Log(Foundation::LogLevel::Info,
                            "[COrganizationDeviceStore] a kept record moves from id %lld to %s: a device has its id",
                            static_cast<long long>(id), idText.toUtf8().constData());
        }
        if (!idText.isEmpty())
            used.insert(idText.toLongLong());
        QByteArray text = entry.element.text;
        if (idText != StoredId(entry.element) && !SetIdInText(text, idText))
            text.clear();
        if (!text.isEmpty()) {
            root.appendChild(kept.Placeholder(doc, text));
            continue;
        }
        // Where the file's text could not be told: the element as it was read.
        QDomElement copy = doc.importNode(entry.element.element.documentElement(), true).toElement();
        if (!idText.isEmpty())
            copy.setAttribute("idUnique", idText);
        root.appendChild(copy);
    }
    return Save(kept.Write(doc));
}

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
