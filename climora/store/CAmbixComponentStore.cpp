#include "CAmbixComponentStore.h"

#include <formkit/base/NxSavedFile.h>
#include <foundation/Log.h>
#include <toolgrain/BoundedXmlQt.h>
#include <toolgrain/Util.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace {

const char kRoot[] = "AmbixComponentBindInfo";
const char kElement[] = "Device";
// A panel of the largest layout binds 1024 controls of about 100 bytes each;
// the file nests two levels.
UTIL::XmlLimits BindingFileLimits()
{
    UTIL::XmlLimits limits;
    limits.maxBytes = 4 * 1024 * 1024;
    limits.maxDepth = 8;
    return limits;
}

const char kLayout[] = "layout";
const char kLayoutDigest[] = "layoutDigest";

void CopyAttribute(const QDomElement& element, const char* name, char* field, std::size_t size)
{
    UTIL::CUtil::memcpy_x(field, size, element.attribute(name).toLocal8Bit().toStdString());
}

} // namespace

CAmbixComponentStore::CAmbixComponentStore(const QString& path) : m_strFilePath(path)
{
    QDir().mkpath(QFileInfo(m_strFilePath).absolutePath());
    NXGUI::RemoveSaveLeftovers(m_strFilePath);
    QDomDocument doc;
    const Loaded loaded = Load(&doc);
    if (loaded == Loaded::Missing || (loaded == Loaded::Ok && doc.documentElement().firstChildElement().isNull()))
        CreateEmptyFile();
}

QDomDocument CAmbixComponentStore::EmptyDocument() const
{
    QDomDocument doc;
    doc.appendChild(doc.createProcessingInstruction("xml", "version=\"1.0\" encoding=\"UTF-8\""));
    QDomElement root = doc.createElement(kRoot);
    if (m_layout.named()) {
        root.setAttribute(kLayout, m_layout.path);
        root.setAttribute(kLayoutDigest, m_layout.digest);
    }
    doc.appendChild(root);
    return doc;
}

CAmbixComponentStore::Layout CAmbixComponentStore::LayoutOf(const QString& path, const QList<ComponentConfig>& controls)
{
    Layout layout;
    layout.path = path;
    // Each control as its type, its name's length and its name: no two
    // lists of controls give the same bytes.
    QCryptographicHash controlsHash(QCryptographicHash::Sha256);
    for (const ComponentConfig& control : controls) {
        const QByteArray name = control.strName.toUtf8();
        controlsHash.addData(QByteArray::number(control.nType) + ':' + QByteArray::number(name.size()) + ':' + name +
                             ';');
    }
    layout.digest = QString::fromLatin1(controlsHash.result().toHex());
    QFile file(path);
    QCryptographicHash bytesHash(QCryptographicHash::Sha256);
    if (file.open(QIODevice::ReadOnly) && bytesHash.addData(&file))
        layout.bytesDigest = QString::fromLatin1(bytesHash.result().toHex());
    return layout;
}

bool CAmbixComponentStore::SameLayout(const Layout& named, const Layout& shown, bool* byBytes)
{
    *byBytes = false;
    // Two rooms of the same controls are common: the bindings of one are not
    // the other's (an import cut short between its two writes leaves them so).
    if (named.path != shown.path)
        return false;
    if (named.digest == shown.digest)
        return true;
    // Written by the previous version, for the layout file as it is now.
    *byBytes = !shown.bytesDigest.isEmpty() && named.digest == shown.bytesDigest;
    return *byBytes;
}

CAmbixComponentStore* CAmbixComponentStore::GetInstance()
{
    static CAmbixComponentStore* s_pInstance =
        new CAmbixComponentStore(QString::fromLocal8Bit(UTIL::CUtil::getUserPath().c_str()) + "/AmbixComponent.xml");
    return s_pInstance;
}

CAmbixComponentStore::Loaded CAmbixComponentStore::Load(QDomDocument* doc)
{
    const UTIL::XmlCheckResult read = UTIL::ReadBoundedXml(m_strFilePath, doc, BindingFileLimits());
    m_nReadError = -1;
    if (read.status == UTIL::XmlStatus::Missing)
        return Loaded::Missing;
    if (read.status == UTIL::XmlStatus::ReadFailed) {
        // Unreadable now (rights, a disk fault) is no proof that the content
        // is bad, nor that there are no bindings: left where it is, and not
        // written over either.
        m_nReadError = read.error;
        Foundation::Log(Foundation::LogLevel::Error, "[CAmbixComponentStore] %s; left as it is", read.reason.c_str());
        return Loaded::Unparsable;
    }
    QString reason = QString::fromStdString(read.reason);
    if (read.ok() && IsBindingDocument(*doc, m_strFilePath, &reason))
        return Loaded::Ok;
    Foundation::Log(Foundation::LogLevel::Warning, "[CAmbixComponentStore] %s", reason.toUtf8().constData());
    // Kept aside for the operator; the store goes on as if there were no file.
    if (!MoveAside())
        return Loaded::Unparsable;
    CreateEmptyFile();
    return Loaded::Missing;
}

bool CAmbixComponentStore::IsBindingDocument(const QDomDocument& doc, const QString& name, QString* reason)
{
    if (doc.documentElement().tagName() == kRoot)
        return true;
    *reason = name + ": another root element";
    return false;
}

void CAmbixComponentStore::ReadRecords(const QDomDocument& doc, std::vector<AmbixDeviceInfo>& out, Layout* layout)
{
    if (layout) {
        layout->path = doc.documentElement().attribute(kLayout);
        layout->digest = doc.documentElement().attribute(kLayoutDigest);
    }
    for (QDomElement e = doc.documentElement().firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        AmbixDeviceInfo info;
        std::memset(&info, 0, sizeof info);
        CopyAttribute(e, "ID", info.ID, sizeof info.ID);
        CopyAttribute(e, "name", info.name, sizeof info.name);
        CopyAttribute(e, "type", info.type, sizeof info.type);
        info.bBind = e.attribute("bBind").toInt() != 0 ? 1 : 0;
        // The controller, where the file names it (files of older versions
        // do not): its address and port.
        CopyAttribute(e, "IP", info.IP, sizeof info.IP);
        const int port = e.attribute("port").toInt();
        info.port = port > 0 && port <= 65535 ? port : 0;
        out.push_back(info);
    }
}

bool CAmbixComponentStore::ParseRecords(const QByteArray& bytes, std::vector<AmbixDeviceInfo>& out, Layout* layout)
{
    QDomDocument doc;
    QString reason;
    if (!UTIL::ParseBoundedXml(bytes, "binding file", &doc, BindingFileLimits()).ok() ||
        !IsBindingDocument(doc, "binding file", &reason))
        return false;
    ReadRecords(doc, out, layout);
    return true;
}

bool CAmbixComponentStore::Save(const QDomDocument& doc)
{
    m_strSaveProblem.clear();
    return NXGUI::WriteWholeFile(m_strFilePath, doc.toByteArray(4), &m_strSaveProblem);
}

bool CAmbixComponentStore::MoveAside()
{
    const QString stamp = QDateTime::currentDateTime().toString("yyyyMMdd-hhmmss");
    QString target = m_strFilePath + ".bad-" + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = m_strFilePath + ".bad-" + stamp + "-" + QString::number(n);
    if (!QFile::rename(m_strFilePath, target)) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "[CAmbixComponentStore] %s cannot be parsed and cannot be moved aside; left as it is",
                        m_strFilePath.toUtf8().constData());
        return false;
    }
    m_strMovedAside = target;
    Foundation::Log(Foundation::LogLevel::Error, "[CAmbixComponentStore] %s cannot be parsed; moved to %s",
                    m_strFilePath.toUtf8().constData(), target.toUtf8().constData());
    return true;
}

QString CAmbixComponentStore::TakeMovedAside()
{
    QString path;
    path.swap(m_strMovedAside);
    return path;
}

bool CAmbixComponentStore::HasNoEntry()
{
    std::vector<AmbixDeviceInfo> records;
    return ReadAll(records) == 0;
}

bool CAmbixComponentStore::CreateEmptyFile()
{
    const QString dir = m_strFilePath.left(m_strFilePath.lastIndexOf('/'));
    if (!dir.isEmpty() && !QDir(dir).exists() && !QDir().mkdir(dir))
        Foundation::Log(Foundation::LogLevel::Warning, "create file[%s] failed", dir.toLocal8Bit().constData());
    return Save(EmptyDocument());
}

int CAmbixComponentStore::ReadAll(std::vector<AmbixDeviceInfo>& out, Layout* layout)
{
    if (layout)
        *layout = Layout();
    QDomDocument doc;
    const Loaded loaded = Load(&doc);
    // The panel that asked holds none of the file's bindings: a list it
    // writes would drop them.
    m_bUnread = loaded == Loaded::Unparsable;
    if (m_bUnread)
        return -1;
    if (loaded != Loaded::Ok)
        return 0;
    const std::size_t before = out.size();
    ReadRecords(doc, out, layout);
    return static_cast<int>(out.size() - before);
}

bool CAmbixComponentStore::ReplaceAll(const std::vector<AmbixDeviceInfo>& records)
{
    m_strSaveProblem.clear();
    if (m_bUnread) {
        Foundation::Log(Foundation::LogLevel::Error,
                        "[CAmbixComponentStore] %s is not written: the bindings it holds were not read",
                        m_strFilePath.toUtf8().constData());
        return false;
    }
    QDomDocument current;
    if (Load(&current) == Loaded::Unparsable)
        return false; // it could not be moved aside: never written over
    QDomDocument doc = EmptyDocument();
    QDomElement root = doc.documentElement();
    for (const AmbixDeviceInfo& record : records) {
        QDomElement element = doc.createElement(kElement);
        element.setAttribute("ID", QString::fromLocal8Bit(record.ID, static_cast<int>(strnlen(record.ID, 32))));
        element.setAttribute("name", QString::fromLocal8Bit(record.name, static_cast<int>(strnlen(record.name, 32))));
        element.setAttribute("type", QString::fromLocal8Bit(record.type, static_cast<int>(strnlen(record.type, 32))));
        element.setAttribute("bBind", QString::number(record.bBind));
        if (record.IP[0] != '\0' && record.port != 0) {
            element.setAttribute("IP", QString::fromLocal8Bit(record.IP, static_cast<int>(strnlen(record.IP, 32))));
            element.setAttribute("port", QString::number(record.port));
        }
        root.appendChild(element);
    }
    return Save(doc);
}

bool CAmbixComponentStore::RemoveAll()
{
    QDomDocument doc;
    const Loaded loaded = Load(&doc);
    if (loaded == Loaded::Unparsable)
        return false; // it could not be moved aside: never written over
    if (loaded == Loaded::Missing) {
        m_bUnread = false;
        return true;
    }
    const int count = doc.documentElement().childNodes().count();
    Foundation::Console("*************list.count()=%d\n", count);
    for (int i = count; i >= 1; --i)
        Foundation::Console("*************i=%d\n", i);
    // What is left once every child of the root is gone: the panel then
    // holds every binding the file does.
    if (!Save(EmptyDocument()))
        return false;
    m_bUnread = false;
    return true;
}
