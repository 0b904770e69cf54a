// ostrell-paint-resources: paints the module's images into a folder at build time.
//   ostrell-paint-resources <folder>
// writes wizard22017.png (the wizard picture, 104 x 367, 24 bits per pixel),
// icon22771-16.png and icon22771-32.png (the window's icon).
#include <cstdio>

#include <QDir>
#include <QImage>
#include <QString>

#include "resources/painter/SmallIcon.h"
#include "resources/painter/WizardPicture.h"

namespace {

bool Save(const QImage& image, const QString& strPath) {
    if (!image.save(strPath, "PNG")) {
        std::fprintf(stderr, "ostrell-paint-resources: cannot write %s\n",
                     strPath.toLocal8Bit().constData());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ostrell-paint-resources <folder>\n");
        return 2;
    }
    QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(".")) {
        std::fprintf(stderr, "ostrell-paint-resources: cannot create %s\n", argv[1]);
        return 1;
    }
    bool bOk = Save(PaintWizardPicture(), folder.filePath("wizard22017.png"));
    bOk = Save(PaintSmallIcon(16), folder.filePath("icon22771-16.png")) && bOk;
    bOk = Save(PaintSmallIcon(32), folder.filePath("icon22771-32.png")) && bOk;
    return bOk ? 0 : 1;
}
