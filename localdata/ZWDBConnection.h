// Which Qt SQL connection a thread may use under a connection name.
//
// Qt lets a connection be used only on the thread that opened it. The local
// databases are opened on the GUI thread and read by worker threads too, so a
// worker gets its own clone of the connection, made on first use and removed
// when that thread ends.
#pragma once

#include <QSqlDatabase>
#include <QString>

class ZWDBConnection
{
public:
    // The connection registered under name, for use on the calling thread:
    // the connection itself when this thread opened it, else this thread's
    // clone of it (made and opened now when new). Opens the connection when
    // it is not open. Invalid when no connection of that name is registered.
    static QSqlDatabase forCurrentThread(const QString &name);

    // Records that the calling thread registered the connection name.
    static void noteOwner(const QString &name);

    // Closes and unregisters name and this thread's clone of it; clones that
    // other threads made are removed when those threads end.
    static void remove(const QString &name);
};
