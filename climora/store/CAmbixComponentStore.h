#pragma once

// The binding file "AmbixComponent.xml" in the operator's data directory:
// which controller device each control of the panel is bound to, one
// "Device" element per control under the root "AmbixComponentBindInfo", in
// panel order (the n-th element belongs to the n-th control), with the
// attributes ID, name, type and bBind, and IP and port naming the device's
// controller (absent in files of older versions, whose bindings name none).
// The root names the room layout the bindings were made for: its file
// ("layout") and the SHA-256 of its ordered controls, each one's name and
// type ("layoutDigest"), so a layout file saved again with other spacing or
// key order is the same layout; both absent in files of older versions (the
// previous version digested the layout file's bytes).
//
// Every operation reads the file anew; every change writes it whole through
// the checked write, so the file is either the old one or the new one (an
// empty file, as a refused write of old left, counts as damaged). The file is read through the bounded XML reader; one
// it refuses (or of another root), whenever an operation finds it so, is moved aside as
// "AmbixComponent.xml.bad-<yyyyMMdd-hhmmss>" with the reason logged, reported
// once (TakeMovedAside), and the store goes on empty; it is never written over.
// A file the system cannot read (no right, a disk fault) is neither damaged
// nor empty: it stays where it is, and after a ReadAll that could not read it
// no list is written over it until a ReadAll reads it (ReadFailed says so).
//
// GUI thread only; no lock.

#include "AmbixRecords.h"

#include <QByteArray>
#include <QString>

#include <vector>

class QDomDocument;

class CAmbixComponentStore {
public:
    // Works on `path`: makes its folder, moves an unparsable file aside and
    // writes an empty file when there is none or it holds no element.
    explicit CAmbixComponentStore(const QString& path);

    // The process-wide store over the data directory's AmbixComponent.xml,
    // created on first use; never destroyed.
    static CAmbixComponentStore* GetInstance();

    const QString& FilePath() const { return m_strFilePath; }

    // The room layout a binding file belongs to; empty in files of older versions.
    struct Layout {
        QString path;
        QString digest; // SHA-256 of the ordered controls (LayoutOf), in hex
        // SHA-256 of the layout file's bytes, in hex, as the previous version
        // named the layout (never written); empty when unreadable.
        QString bytesDigest;
        bool named() const { return !digest.isEmpty(); }
    };
    // The layout every later write names (none until set).
    void SetLayout(const Layout& layout) { m_layout = layout; }
    const Layout& CurrentLayout() const { return m_layout; }
    // The layout file at `path`, whose controls are `controls` in panel
    // order, as a binding file names it.
    static Layout LayoutOf(const QString& path, const QList<ComponentConfig>& controls);
    // Whether a file naming `named` holds the bindings of `shown`: the same
    // file, with the same controls.
    // *byBytes: it names it as the previous version did (the digest of the
    // layout file's bytes, the file as it is now); such a file is to be
    // written again, naming the controls.
    static bool SameLayout(const Layout& named, const Layout& shown, bool* byBytes);

    // True when ReadAll finds nothing: no file, unparsable, or no element.
    bool HasNoEntry();
    // Writes the declaration and the empty root.
    bool CreateEmptyFile();
    // Appends one record per element child of the root, in document order
    // (texts cut to 31 bytes on a character boundary); the count appended, 0
    // when there is no file or it was damaged and moved aside, -1 when it
    // cannot be read and stays where it is (ReplaceAll then refuses until a
    // ReadAll reads it).
    // `layout`, when given, takes the layout the file names.
    int ReadAll(std::vector<AmbixDeviceInfo>& out, Layout* layout = nullptr);
    // Replaces every binding with `records`, in their order, in one write.
    // False when the file cannot be written (it then keeps its old content,
    // the reason is logged and SaveProblem gives it). An unparsable file is
    // moved aside first.
    bool ReplaceAll(const std::vector<AmbixDeviceInfo>& records);
    // Why the last change was not written (the operator's reason: the disk is
    // full, ...); empty when it was, or when it failed before writing.
    const QString& SaveProblem() const { return m_strSaveProblem; }
    // Whether the last read failed in the system (no right, a disk fault),
    // and its errno then.
    bool ReadFailed() const { return m_nReadError >= 0; }
    int ReadError() const { return m_nReadError; }
    // Removes every binding (nothing to do when there is no file); false when
    // the file cannot be written or is damaged and stays where it is.
    bool RemoveAll();

    // The records of a binding file's text; false when it is not one.
    static bool ParseRecords(const QByteArray& bytes, std::vector<AmbixDeviceInfo>& out, Layout* layout = nullptr);

    // The path an unparsable file was moved to since the last call, once;
    // empty when none was.
    QString TakeMovedAside();

private:
    enum class Loaded {
        Ok,
        Missing,    // no file, it cannot be opened, or it was just moved aside
        Unparsable, // damaged and it could not be moved aside, or unreadable: left as it is
    };
    // Reads and parses the file; a damaged one is moved aside (and an empty
    // one written) first.
    Loaded Load(QDomDocument* doc);
    // True for the root of a binding file; else the reason, naming `name`.
    static bool IsBindingDocument(const QDomDocument& doc, const QString& name, QString* reason);
    static void ReadRecords(const QDomDocument& doc, std::vector<AmbixDeviceInfo>& out, Layout* layout);
    // The declaration and the root, naming the layout when one is set.
    QDomDocument EmptyDocument() const;
    bool Save(const QDomDocument& doc);
    // Moves an unparsable file aside; false when it stays where it is.
    bool MoveAside();

    QString m_strFilePath;
    Layout m_layout;
    QString m_strMovedAside;
    QString m_strSaveProblem;
    int m_nReadError = -1;  // of the last read; -1 when it did not fail in the system
    bool m_bUnread = false; // the last ReadAll could not read the file
};
