#pragma once

#include <QByteArray>
#include <QIODevice>

namespace tessarine {

// A request body that can be read through once and never rewound. Qt's HTTP layer sends a request again
// by itself when a fresh connection closes before the status line, rewinding the body to do so; with
// this body the rewind fails and Qt reports the request as failed instead, so it goes out exactly once.
class OneShotBody final : public QIODevice {
    Q_OBJECT

public:
    explicit OneShotBody(QByteArray bytes, QObject *parent = nullptr);

    qint64 size() const override { return m_bytes.size(); }
    bool reset() override { return false; }
    bool seek(qint64 position) override;

protected:
    qint64 readData(char *data, qint64 maxSize) override;
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
};

} // namespace tessarine
