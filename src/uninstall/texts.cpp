#include "uninstall/texts.h"

namespace uninst {
namespace {

// The Chinese texts are the bytes of their encodings; each line says what it reads.
constexpr Texts kTexts[] = {
    {
        "BIG5",
        // 確定要移除 %s 遊戲嗎？
        "\xBD\x54\xA9\x77\xAD\x6E\xB2\xBE\xB0\xA3 %s \xB9\x43\xC0\xB8\xB6\xDC\xA1\x48",
        "\xBD\x54\xA9\x77",                  // 確定
        "\xA8\xFA\xAE\xF8",                  // 取消
        "\xBD\xD0\xB5\x79\xAD\xD4....",      // 請稍候....
        "\xB2\xBE\xB0\xA3\xA7\xB9\xB2\xA6",  // 移除完畢
    },
    {
        "GBK",
        // 确定要移除 %s 游戏吗？
        "\xC8\xB7\xB6\xA8\xD2\xAA\xD2\xC6\xB3\xFD %s \xD3\xCE\xCF\xB7\xC2\xF0\xA3\xBF",
        "\xC8\xB7\xB6\xA8",                  // 确定
        "\xC8\xA1\xCF\xFB",                  // 取消
        "\xC7\xEB\xC9\xD4\xBA\xF2....",      // 请稍候....
        "\xD2\xC6\xB3\xFD\xCD\xEA\xB1\xCF",  // 移除完毕
    },
    {
        "UTF-8",
        "Are you sure to remove the game %s?",
        "OK",
        "CANCEL",
        "Please waiting....",
        "Uninstall completed.",
    },
};

}  // namespace

const Texts& TextsFor(int language) {
  return kTexts[language >= 0 && language < 2 ? language : 2];
}

}  // namespace uninst
