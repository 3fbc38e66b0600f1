#pragma once
// The layout tables the dialog tests load as their own "messagebox" and "texteditdialog" layers:
// a caption, a text, three buttons with their captions and a close button (the text-edit dialog
// adds its back picture and its edit line).

inline constexpr const char* kMessageBoxTable = "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
                                                "Text|captiontext||x|250|150|300|20\n"
                                                "Text|text||x|250|180|300|100\n"
                                                "Button|button1||x|250|400|80|30\n"
                                                "Text|button1text|||250|400|80|30\n"
                                                "Button|button2||x|350|400|80|30\n"
                                                "Text|button2text|||350|400|80|30\n"
                                                "Button|button3||x|450|400|80|30\n"
                                                "Text|button3text|||450|400|80|30\n"
                                                "Button|exit||x|530|150|20|20\n";

inline constexpr const char* kTextEditDialogTable =
    "Type|Name|Parent|Texture|PixelPosX|PixelPosY|PixelSizeX|PixelSizeY\n"
    "Picture|texteditdialogback||x|240|140|320|320\n"
    "Text|captiontext||x|250|150|300|20\n"
    "Text|text||x|250|180|300|60\n"
    "EditText|texteditbox|||250|260|300|20\n"
    "Button|button1||x|250|400|80|30\n"
    "Text|button1text|||250|400|80|30\n"
    "Button|button2||x|350|400|80|30\n"
    "Text|button2text|||350|400|80|30\n"
    "Button|button3||x|450|400|80|30\n"
    "Text|button3text|||450|400|80|30\n"
    "Button|exit||x|530|150|20|20\n";
