#pragma once

#include <QJsonObject>
#include <QObject>
#include <QQmlEngine>
#include <QString>
#include <QStringList>
#include <optional>

namespace tessarine {

// One movie as the service returned it, checked once when the answer comes: the fields the card and its actions
// read, each present only when it holds the kind of value they need. QML passes it along whole, from a row's state
// to its card; nothing in QML reads its fields.
class MovieRecord {
    Q_GADGET
    QML_VALUE_TYPE(movieRecord)

public:
    static MovieRecord fromJson(const QJsonObject &entry);

    // The key `img_data` is there, whatever it holds; a record without it shows only "Invalid movie data".
    bool isValid() const { return m_hasPictureKey; }
    // `movie_name` when it is text.
    const std::optional<QString> &movieName() const { return m_movieName; }
    // `size_mb` when it is text, or a number as JSON writes it (700, not 700.0).
    const std::optional<QString> &sizeMb() const { return m_sizeMb; }
    // The text items of `img_data`, in order; none when it is not a list (null included).
    const QStringList &pictureIds() const { return m_pictureIds; }
    const std::optional<QString> &streamtapeCode() const { return m_streamtapeCode; }
    const std::optional<QString> &doodstreamCode() const { return m_doodstreamCode; }
    const std::optional<QString> &telegram() const { return m_telegram; }

    bool operator==(const MovieRecord &) const = default;

private:
    bool m_hasPictureKey = false;
    std::optional<QString> m_movieName;
    std::optional<QString> m_sizeMb;
    QStringList m_pictureIds;
    std::optional<QString> m_streamtapeCode;
    std::optional<QString> m_doodstreamCode;
    std::optional<QString> m_telegram;
};

} // namespace tessarine
