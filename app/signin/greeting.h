#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>
#include <deque>

namespace tessarine {

class Console;
class TimerSource;

// The greeting of a returning user: the profile's lines on the console, and a snack bar with picture and name at
// the bottom of the main screen for 2 seconds. It belongs to the main screen, not to the Pro tab, so a profile that
// arrives after the user left the tab is still shown. Greetings that arrive while one is shown wait their turn.
class Greeting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made once by the program")
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(QString name READ name NOTIFY changed)
    Q_PROPERTY(QUrl picture READ picture NOTIFY changed)

public:
    Greeting(Console &console, TimerSource &timers, QObject *parent = nullptr);

    bool isShown() const { return m_shown; }
    QString name() const { return m_shown ? m_queue.front().name : QString(); }
    QUrl picture() const { return m_shown ? m_queue.front().picture : QUrl(); }

    // Greets with what the user-info endpoint answered; an empty profile greets with nulls and no snack bar.
    void welcome(const QVariantMap &profile);

    // A profile value as the greeting writes it: a missing or null value as "null", text as it is.
    static QString valueText(const QVariant &value);

signals:
    void changed();

private:
    struct Shown {
        QString name;
        QUrl picture;
    };

    void showFront();

    Console &m_console;
    TimerSource &m_timers;
    std::deque<Shown> m_queue;
    bool m_shown = false;
};

} // namespace tessarine
