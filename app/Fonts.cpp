#include "app/Fonts.h"

#include <QFontDatabase>

QStringList FontCandidates(const QString& family) {
    QStringList candidates{family};
    if (family.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0) {
        candidates << QStringLiteral("Liberation Sans") << QStringLiteral("Arimo");
    } else if (family.compare(QLatin1String("MS Sans Serif"), Qt::CaseInsensitive) == 0) {
        candidates << QStringLiteral("Microsoft Sans Serif") << QStringLiteral("Liberation Sans")
                   << QStringLiteral("Arimo") << QStringLiteral("DejaVu Sans");
    } else if (family.compare(QLatin1String("System"), Qt::CaseInsensitive) == 0) {
        candidates << QStringLiteral("DejaVu Sans") << QStringLiteral("Liberation Sans")
                   << QStringLiteral("Arimo");
    }
    return candidates;
}

QFont WindowFont(const QString& family, int pixelHeight, bool bold) {
    const QStringList installed = QFontDatabase::families();
    QString chosen = family;
    for (const QString& candidate : FontCandidates(family)) {
        if (installed.contains(candidate, Qt::CaseInsensitive)) {
            chosen = candidate;
            break;
        }
    }
    QFont font(chosen);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    return font;
}
