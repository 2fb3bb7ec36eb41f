#pragma once

namespace tallix {

/// Twips in one pixel at 96 dots per inch.
inline constexpr int kTwipsPerPixel = 15;

/// A length or position in twips as whole pixels, rounded to the nearest.
constexpr int Px(int twips) {
    return twips >= 0 ? (twips + kTwipsPerPixel / 2) / kTwipsPerPixel
                      : -((-twips + kTwipsPerPixel / 2) / kTwipsPerPixel);
}

/// Where a page frame stands when it is out of sight, in pixels.
inline constexpr int kHiddenPageLeft = -20000;
/// Where the page in sight stands, in pixels.
inline constexpr int kShownPageLeft = 12;

}  // namespace tallix
