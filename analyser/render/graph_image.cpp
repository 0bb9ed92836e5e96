/*
 * Raises the save flag for one DrawGraph pass, converts the finished bitmap to indexed colour, and
 * builds the title that names the mode and the file.
 */
#include "analyser/render/graph_image.h"

#include "platform/image/halftone_palette.h"

namespace analyser {

namespace {

class SaveImagePass {
public:
    explicit SaveImagePass(Variables& vars) : m_vars(vars) { m_vars.SaveImageFlag = true; }
    ~SaveImagePass() { m_vars.SaveImageFlag = false; }
    SaveImagePass(const SaveImagePass&) = delete;
    SaveImagePass& operator=(const SaveImagePass&) = delete;

private:
    Variables& m_vars;
};

}  // namespace

QImage renderGraphImage(Variables& vars, const GraphControls& controls) {
    QImage bitmap;
    {
        SaveImagePass pass(vars);
        bitmap = DrawGraph(vars, controls);
    }
    return platform::image::toHalftoneIndexed8(bitmap);
}

std::string imageGraphTitle(const std::string& modeName, const std::string& appDir, const std::string& path) {
    // With appDir "/app/" the path "/app/img/x.bmp" becomes "img/x.bmp"; only appDir's own
    // characters are cut, so it must carry the trailing separator.
    const bool inAppDir = !appDir.empty() && path.size() > appDir.size() && path.compare(0, appDir.size(), appDir) == 0;
    return modeName + " : " + (inAppDir ? path.substr(appDir.size()) : path);
}

}  // namespace analyser
