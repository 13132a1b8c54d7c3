/*
 * Chooses icons and type names for dialog entries: a root counts as a drive, and a plain file's
 * type follows from its extension.
 */
#include "window/name_only_icon_provider.h"

#include <QMimeDatabase>

namespace quorvel {
namespace {

bool IsDrive(const QFileInfo& info) { return info.isRoot(); }

}  // namespace

QIcon NameOnlyIconProvider::icon(const QFileInfo& info) const {
    if (IsDrive(info)) {
        return icon(Drive);
    }
    return icon(info.isDir() ? Folder : File);
}

QString NameOnlyIconProvider::type(const QFileInfo& info) const {
    if (!info.isFile() || IsDrive(info)) {
        // Qt names folders, links and special files from their kind alone.
        return QFileIconProvider::type(info);
    }
    // MatchExtension looks at the name alone, so notes.txt is typed by its suffix without being
    // opened.
    const QMimeType mime =
        QMimeDatabase().mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
    return mime.comment().isEmpty() ? mime.name() : mime.comment();
}

}  // namespace quorvel
