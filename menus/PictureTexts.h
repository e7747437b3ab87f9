#pragma once
// What the game says of a picture it cannot use as the background, wherever it was chosen
// (a row of the picture picker, or a box after the system's file dialog).
#include "state/Ln_GlMbr.h"

#include <fmt/format.h>

#include <string>

namespace qel {

inline const TextTable kTxtPictureBroken{"Не удаётся прочитать картинку", "Not a readable picture", "Kein lesbares Bild",
                                         "Imagen ilegible", "Image illisible"};
// {w} × {h}: the size of a picture beyond the limits of engine/ImageFile.h.
inline const TextTable kTxtPictureTooLarge{"Слишком большая: {w} × {h}", "Too large to use: {w} × {h}",
                                           "Zu groß für das Spiel: {w} × {h}", "Demasiado grande: {w} × {h}",
                                           "Trop grande pour le jeu : {w} × {h}"};

inline std::string PictureTooLargeText(int width, int height) {
    return fmt::format(fmt::runtime(Ln_GlMbr::Txt(kTxtPictureTooLarge)), fmt::arg("w", width), fmt::arg("h", height));
}

}  // namespace qel
