// The models keep 8-bit texts in the system's code page; Qt keeps UTF-16.
#pragma once

#include <QString>
#include <string>

inline QString ToQString(const std::string& str) {
    return QString::fromLocal8Bit(str.data(), static_cast<qsizetype>(str.size()));
}

inline std::string ToStdString(const QString& str) {
    const QByteArray bytes = str.toLocal8Bit();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
