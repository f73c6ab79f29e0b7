#pragma once
#include <QObject>
#include <QString>

class QSocketNotifier;
class QTimer;

// Reports changes in one folder: entries created, removed or renamed, and
// files written in place (closed after writing) or given new times. Linux
// reports the data written into an existing file only to a watch that asks
// for it; one inotify watch on the folder does, whatever number of files it
// holds. Where the system grants no watch (its per-user limits reached),
// Geaendert comes once a second instead, and the listener compares what it
// holds with the folder.
class TOrdnerWaechter : public QObject {
    Q_OBJECT
public:
    explicit TOrdnerWaechter(QObject* eltern = nullptr);
    ~TOrdnerWaechter() override;

    // Watches this folder from now on; an empty path, none.
    void Beobachten(const QString& ordner);
    // The system reports the changes (false: the timer stands in).
    bool VomSystem() const { return m_wd >= 0; }

signals:
    void Geaendert();

private:
    void Lesen();
    void Loesen();

    int m_fd = -1;
    int m_wd = -1;
    QSocketNotifier* m_melder = nullptr;
    QTimer* m_uhr = nullptr;
};
