// Change reports for the thumbnail browser's folder, through inotify.
#include "OrdnerWaechter.h"
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>
#include "Testnaht.h"

bool OrdnerWaechterOhneSystem = false;

TOrdnerWaechter::TOrdnerWaechter(QObject* eltern) : QObject(eltern)
{
    m_uhr = new QTimer(this);
    m_uhr->setInterval(1000);
    connect(m_uhr, &QTimer::timeout, this, &TOrdnerWaechter::Geaendert);
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd >= 0) {
        m_melder = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
        connect(m_melder, &QSocketNotifier::activated, this, &TOrdnerWaechter::Lesen);
    }
}

TOrdnerWaechter::~TOrdnerWaechter()
{
    delete m_melder;
    if (m_fd >= 0)
        ::close(m_fd);
}

void TOrdnerWaechter::Loesen()
{
    if (m_wd >= 0)
        ::inotify_rm_watch(m_fd, m_wd);
    m_wd = -1;
    m_uhr->stop();
}

void TOrdnerWaechter::Beobachten(const QString& ordner)
{
    Loesen();
    if (ordner.isEmpty())
        return;
    // IN_CLOSE_WRITE, not IN_MODIFY: a file is looked at once its writer is
    // done with it, not after every block of a long copy.
    constexpr uint32_t Maske = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE | IN_ATTRIB |
                               IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
    if (m_fd >= 0 && !OrdnerWaechterOhneSystem)
        m_wd = ::inotify_add_watch(m_fd, QFile::encodeName(ordner).constData(), Maske);
    if (m_wd < 0)
        m_uhr->start();
}

void TOrdnerWaechter::Lesen()
{
    // Everything queued is taken at once; one report stands for all of it.
    alignas(inotify_event) char puffer[4096];
    bool etwas = false;
    for (;;) {
        const ssize_t n = ::read(m_fd, puffer, sizeof puffer);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            break;
        }
        for (ssize_t i = 0; i < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(puffer + i);
            // The folder went: its watch is gone with it.
            if ((e->mask & IN_IGNORED) && e->wd == m_wd)
                m_wd = -1;
            etwas = true;
            i += ssize_t(sizeof(inotify_event)) + e->len;
        }
    }
    if (etwas)
        emit Geaendert();
}
