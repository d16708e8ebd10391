#pragma once
// Resource and command ids. The framework's standard ids keep the numbers of the
// original platform so that the string table, menus and accelerators line up.

// Resources of the program.
constexpr unsigned IDR_MAINFRAME = 128;     // menu, toolbar, accelerators, icon, title string
constexpr unsigned IDR_MURMOTYPE = 129;     // document menu, icon and document string
constexpr unsigned IDR_DESKTOP_KEYS = 140;  // the keys Linux editors have, beside table 128
constexpr unsigned IDD_ABOUTBOX = 100;
constexpr unsigned IDD_SPEECH_SETTING = 130;     // speed and repeat
constexpr unsigned IDD_WORD_REGISTER = 133;      // word registration
constexpr unsigned IDD_PAGE_LAYOUT = 134;        // page header and footer items
constexpr unsigned IDD_UNKNOWN_WORDS = 135;      // the list of unknown words
constexpr unsigned IDD_DICTIONARY_EDITOR = 136;  // the dictionary editor

// The program's own commands.
constexpr unsigned ID_SPEAK = 32771;
constexpr unsigned ID_SPEAK_STOP = 32772;
constexpr unsigned ID_FONT_SETTING = 32776;
constexpr unsigned ID_SPEECH_SETTING = 32778;
constexpr unsigned ID_WORD_REGISTER = 32780;
constexpr unsigned ID_WORD_WRAP = 32789;
constexpr unsigned ID_PRINTER_FONT = 32791;
constexpr unsigned ID_PAGE_LAYOUT = 32792;
constexpr unsigned ID_SPEAK_FROM_CARET = 32800;
constexpr unsigned ID_SPEAK_SELECTION = 32801;
constexpr unsigned ID_SPEAK_CONTINUE = 32802;
constexpr unsigned ID_FILE_EXPORT_WAV = 32803;
constexpr unsigned IDS_WAVE_FILTER = 32804;  // the save dialog's filter for sound files
constexpr unsigned ID_UNKNOWN_WORDS = 32805;
constexpr unsigned ID_AUTO_KANJI = 32806;
constexpr unsigned ID_DICTIONARY_EDITOR = 32807;
constexpr unsigned IDS_CSV_FILTER = 32808;  // the file dialogs' filter for CSV files
constexpr unsigned ID_PRONOUNCE = 32809;
// Reading on from where the last run stopped, and moving the reading (or the caret, with
// no run) to the next or previous sentence and paragraph.
constexpr unsigned ID_SPEAK_RESUME = 32820;
constexpr unsigned ID_NEXT_SENTENCE = 32821;
constexpr unsigned ID_PREV_SENTENCE = 32822;
constexpr unsigned ID_NEXT_PARAGRAPH = 32823;
constexpr unsigned ID_PREV_PARAGRAPH = 32824;

// Documents whose file another program changed; %1 is the file's path.
constexpr unsigned IDS_FILE_CHANGED_SAVE = 32900;    // overwrite (yes), reload (no), cancel
constexpr unsigned IDS_FILE_CHANGED_RELOAD = 32901;  // reload (yes) or keep (no)
constexpr unsigned IDS_FILE_CHANGED_EDITS_LOST = 32902;
constexpr unsigned IDS_PRINTER_NOT_FOUND = 32903;  // %1: the printer's name
// Titles of the two font dialogs, and the text their sample box shows.
constexpr unsigned IDS_SCREEN_FONT_TITLE = 32904;
constexpr unsigned IDS_PRINTER_FONT_TITLE = 32905;
constexpr unsigned IDS_FONT_SAMPLE = 32906;
// The status bar's note at the end of a run that was cut at MAX_SPOKEN_TEXT bytes.
constexpr unsigned IDS_RUN_CUT_NOTE = 32907;
// Said when a run ends because the output lost its sound device or server.
constexpr unsigned IDS_LOST_DEVICE = 32908;
// Saving in code page 932 a text with characters it has no form for: %1 the file's path,
// %2 how many, %3 the line of the first. UTF-8 (yes, the default), "?" (no) or cancel.
constexpr unsigned IDS_SAVE_UNWRITABLE = 32920;
// The status bar after such a save with "?": %1 how many.
constexpr unsigned IDS_SAVED_WITH_QUESTION_MARKS = 32921;

// What an interrupted save left beside a file being opened: %1 the file, %2 the leftover
// (name, size and time) and the file as it is now.
constexpr unsigned IDS_LEFTOVER_OLD_CONTENT = 32950;  // restore (yes), remove (no), later
constexpr unsigned IDS_LEFTOVER_NEW_CONTENT = 32951;  // remove (yes), restore (no), later
constexpr unsigned IDS_LEFTOVER_DETAILS = 32952;      // %1 name, %2 size, %3 time
constexpr unsigned IDS_LEFTOVER_FILE_NOW = 32953;     // %1 size, %2 time
constexpr unsigned IDS_LEFTOVER_FAILED = 32954;       // %1 the leftover's path
// Said when a run's samples do not sound at all (no sound server, no device).
constexpr unsigned IDS_NO_SOUND = 32909;
// The status bar when a file opens where a run of it stopped the last time: %1 the line.
constexpr unsigned IDS_RESUME_OFFER = 32960;

// Searching again downwards (F3) and upwards (Shift+F3) from the selection.
constexpr unsigned ID_EDIT_FIND_NEXT = 32930;
constexpr unsigned ID_EDIT_FIND_PREVIOUS = 32931;

// The offer at start-up of edits a recovery file kept: %1 names the document and the time.
constexpr unsigned IDS_RECOVERY_OFFER = 32940;     // recover (yes), discard (no), later
constexpr unsigned IDS_RECOVERY_UNTITLED = 32941;  // %1: the untitled document's title
constexpr unsigned IDS_RECOVERY_TIME = 32942;      // %1: when the file was written

// Standard dialog control ids.
constexpr unsigned IDC_STATIC = 0xFFFF;  // static texts, frames, icons

// Controls of dialog 130.
constexpr unsigned IDC_SPEED = 1000;
constexpr unsigned IDC_SPEED_SPIN = 1001;
constexpr unsigned IDC_REPEAT_ON = 1002;
constexpr unsigned IDC_REPEAT_OFF = 1003;

// Controls of dialog 133: the hidden default button, the scroll bar, and per row the
// word, reading and number boxes.
constexpr unsigned IDC_WORD_DUMMY = 1008;
constexpr unsigned IDC_WORD_SCROLL = 1013;
constexpr unsigned IDC_WORD_ROW_WORD[5] = {1009, 1025, 1011, 1027, 1028};
constexpr unsigned IDC_WORD_ROW_READING[5] = {1010, 1026, 1012, 1029, 1030};
constexpr unsigned IDC_WORD_ROW_NUMBER[5] = {1014, 1015, 1016, 1017, 1018};

// Controls of dialog 135: the summary line and the frame the list of words fills.
constexpr unsigned IDC_UNKNOWN_SUMMARY = 1040;
constexpr unsigned IDC_UNKNOWN_LIST = 1041;

// Controls of dialog 136.
constexpr unsigned IDC_DICT_SEARCH = 1050;
constexpr unsigned IDC_DICT_LIST = 1051;
constexpr unsigned IDC_DICT_STATUS = 1052;
constexpr unsigned IDC_DICT_ADD = 1053;
constexpr unsigned IDC_DICT_DELETE = 1054;
constexpr unsigned IDC_DICT_UNDO = 1055;
constexpr unsigned IDC_DICT_SUGGEST = 1056;
constexpr unsigned IDC_DICT_AUDITION = 1057;
constexpr unsigned IDC_DICT_IMPORT = 1058;
constexpr unsigned IDC_DICT_EXPORT = 1059;
constexpr unsigned IDC_DICT_EXPORT_CP932 = 1060;

// Controls of dialog 134: the ON and OFF buttons of the three groups.
constexpr unsigned IDC_FILENAME_ON = 1004;
constexpr unsigned IDC_FILENAME_OFF = 1003;
constexpr unsigned IDC_DATE_ON = 1005;
constexpr unsigned IDC_DATE_OFF = 1006;
constexpr unsigned IDC_PAGE_ON = 1007;
constexpr unsigned IDC_PAGE_OFF = 1008;

// Framework strings: application.
constexpr unsigned AFX_IDS_APP_TITLE = 57344;    // "MURMO"
constexpr unsigned AFX_IDS_IDLEMESSAGE = 57345;  // status-bar idle text

// File commands.
constexpr unsigned ID_FILE_NEW = 57600;
constexpr unsigned ID_FILE_OPEN = 57601;
constexpr unsigned ID_FILE_CLOSE = 57602;
constexpr unsigned ID_FILE_SAVE = 57603;
constexpr unsigned ID_FILE_SAVE_AS = 57604;
constexpr unsigned ID_FILE_PAGE_SETUP = 57605;
constexpr unsigned ID_FILE_PRINT_SETUP = 57606;
constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
constexpr unsigned ID_FILE_MRU_FILE1 = 57616;
constexpr unsigned ID_FILE_MRU_FILE2 = 57617;
constexpr unsigned ID_FILE_MRU_FILE3 = 57618;
constexpr unsigned ID_FILE_MRU_FILE4 = 57619;
constexpr unsigned ID_FILE_MRU_FIRST = ID_FILE_MRU_FILE1;
constexpr unsigned ID_FILE_MRU_LAST = ID_FILE_MRU_FILE4;

// Edit commands.
constexpr unsigned ID_EDIT_CLEAR = 57632;
constexpr unsigned ID_EDIT_CLEAR_ALL = 57633;
constexpr unsigned ID_EDIT_COPY = 57634;
constexpr unsigned ID_EDIT_CUT = 57635;
constexpr unsigned ID_EDIT_FIND = 57636;
constexpr unsigned ID_EDIT_PASTE = 57637;
constexpr unsigned ID_EDIT_REPEAT = 57640;
constexpr unsigned ID_EDIT_REPLACE = 57641;
constexpr unsigned ID_EDIT_SELECT_ALL = 57642;
constexpr unsigned ID_EDIT_UNDO = 57643;
constexpr unsigned ID_EDIT_REDO = 57644;

// Window commands.
constexpr unsigned ID_WINDOW_NEW = 57648;
constexpr unsigned ID_WINDOW_ARRANGE = 57649;
constexpr unsigned ID_WINDOW_CASCADE = 57650;
constexpr unsigned ID_WINDOW_TILE_HORZ = 57651;
constexpr unsigned ID_WINDOW_TILE_VERT = 57652;
constexpr unsigned ID_WINDOW_SPLIT = 57653;

// Application and help commands.
constexpr unsigned ID_APP_ABOUT = 57664;
constexpr unsigned ID_APP_EXIT = 57665;
constexpr unsigned ID_HELP_INDEX = 57666;
constexpr unsigned ID_HELP_FINDER = 57667;
constexpr unsigned ID_HELP_USING = 57668;
constexpr unsigned ID_CONTEXT_HELP = 57669;
constexpr unsigned ID_HELP = 57670;

// Pane commands.
constexpr unsigned ID_NEXT_PANE = 57680;
constexpr unsigned ID_PREV_PANE = 57681;

// Status-bar indicators.
constexpr unsigned ID_SEPARATOR = 0;
constexpr unsigned ID_INDICATOR_EXT = 59136;
constexpr unsigned ID_INDICATOR_CAPS = 59137;
constexpr unsigned ID_INDICATOR_NUM = 59138;
constexpr unsigned ID_INDICATOR_SCRL = 59139;
constexpr unsigned ID_INDICATOR_OVR = 59140;
constexpr unsigned ID_INDICATOR_REC = 59141;
constexpr unsigned ID_INDICATOR_KANA = 59142;

// Control bars (also their show/hide commands).
constexpr unsigned ID_VIEW_TOOLBAR = 59392;
constexpr unsigned ID_VIEW_STATUS_BAR = 59393;
constexpr unsigned AFX_IDW_TOOLBAR = ID_VIEW_TOOLBAR;
constexpr unsigned AFX_IDW_STATUS_BAR = ID_VIEW_STATUS_BAR;

// Window-command prompts (system menu of the frames).
constexpr unsigned AFX_IDS_SCSIZE = 61184;
constexpr unsigned AFX_IDS_SCMOVE = 61185;
constexpr unsigned AFX_IDS_SCMINIMIZE = 61186;
constexpr unsigned AFX_IDS_SCMAXIMIZE = 61187;
constexpr unsigned AFX_IDS_SCNEXTWINDOW = 61188;
constexpr unsigned AFX_IDS_SCPREVWINDOW = 61189;
constexpr unsigned AFX_IDS_SCCLOSE = 61190;
constexpr unsigned AFX_IDS_SCRESTORE = 61202;
constexpr unsigned AFX_IDS_SCTASKLIST = 61203;
constexpr unsigned AFX_IDS_MDICHILD = 61215;

// File dialogs, printing and preview.
constexpr unsigned AFX_IDS_OPENFILE = 61440;
constexpr unsigned AFX_IDS_SAVEFILE = 61441;
constexpr unsigned AFX_IDS_ALLFILTER = 61442;  // "すべてのﾌｧｲﾙ (*.*)"
constexpr unsigned AFX_IDS_UNTITLED = 61443;
constexpr unsigned AFX_IDS_SAVEFILECOPY = 61444;
constexpr unsigned AFX_IDS_PREVIEW_CLOSE = 61445;
constexpr unsigned AFX_IDS_UNNAMED_FILE = 61446;
constexpr unsigned AFX_IDS_HIDE = 61457;
constexpr unsigned AFX_IDS_MEMORY_EXCEPTION = 61475;
constexpr unsigned AFX_IDS_PRINTONPORT = 61504;
constexpr unsigned AFX_IDS_ONEPAGE = 61505;
constexpr unsigned AFX_IDS_TWOPAGE = 61506;
constexpr unsigned AFX_IDS_PRINTPAGENUM = 61507;
constexpr unsigned AFX_IDS_PREVIEWPAGEDESC = 61508;
constexpr unsigned AFX_IDS_PRINTDEFAULTEXT = 61509;
constexpr unsigned AFX_IDS_PRINTDEFAULT = 61510;
constexpr unsigned AFX_IDS_PRINTFILTER = 61511;
constexpr unsigned AFX_IDS_PRINTCAPTION = 61512;
constexpr unsigned AFX_IDS_PRINTTOFILE = 61513;

// Framework prompts and messages.
constexpr unsigned AFX_IDP_INVALID_FILENAME = 61696;
constexpr unsigned AFX_IDP_FAILED_TO_OPEN_DOC = 61697;
constexpr unsigned AFX_IDP_FAILED_TO_SAVE_DOC = 61698;
constexpr unsigned AFX_IDP_ASK_TO_SAVE = 61699;  // "%1 への変更を保存しますか？"
constexpr unsigned AFX_IDP_FAILED_TO_CREATE_DOC = 61700;  // "空のﾄﾞｷｭﾒﾝﾄの作成に失敗しました。"
constexpr unsigned AFX_IDP_FILE_TOO_LARGE = 61701;  // "ﾌｧｲﾙが大きすぎて開けません。"
constexpr unsigned AFX_IDP_FAILED_TO_START_PRINT = 61702;
constexpr unsigned AFX_IDP_FAILED_TO_LAUNCH_HELP = 61703;
constexpr unsigned AFX_IDP_INTERNAL_FAILURE = 61704;
constexpr unsigned AFX_IDP_COMMAND_FAILURE = 61705;
constexpr unsigned AFX_IDP_FAILED_MEMORY_ALLOC = 61706;
constexpr unsigned AFX_IDP_PARSE_INT = 61712;
constexpr unsigned AFX_IDP_PARSE_REAL = 61713;
constexpr unsigned AFX_IDP_PARSE_INT_RANGE = 61714;  // %1, %2: the bounds
constexpr unsigned AFX_IDP_PARSE_REAL_RANGE = 61715;
constexpr unsigned AFX_IDP_PARSE_STRING_SIZE = 61716;
constexpr unsigned AFX_IDP_PARSE_RADIO_BUTTON = 61717;
constexpr unsigned AFX_IDP_PARSE_BYTE = 61718;
constexpr unsigned AFX_IDP_PARSE_UINT = 61719;

// File error messages (%1: the file name), one per failure cause.
constexpr unsigned AFX_IDP_FILE_NONE = 61824;
constexpr unsigned AFX_IDP_FILE_GENERIC = 61825;
constexpr unsigned AFX_IDP_FILE_NOT_FOUND = 61826;
constexpr unsigned AFX_IDP_FILE_BAD_PATH = 61827;
constexpr unsigned AFX_IDP_FILE_TOO_MANY_OPEN = 61828;
constexpr unsigned AFX_IDP_FILE_ACCESS_DENIED = 61829;
constexpr unsigned AFX_IDP_FILE_INVALID_FILE = 61830;
constexpr unsigned AFX_IDP_FILE_REMOVE_CURRENT = 61831;
constexpr unsigned AFX_IDP_FILE_DIR_FULL = 61832;
constexpr unsigned AFX_IDP_FILE_BAD_SEEK = 61833;
constexpr unsigned AFX_IDP_FILE_HARD_IO = 61834;
constexpr unsigned AFX_IDP_FILE_SHARING = 61835;
constexpr unsigned AFX_IDP_FILE_LOCKING = 61836;
constexpr unsigned AFX_IDP_FILE_DISKFULL = 61837;
constexpr unsigned AFX_IDP_FILE_EOF = 61838;

// Messages of the edit view's find and replace.
constexpr unsigned IDS_FIND_NOT_FOUND = 61888;  // "%1" was not found
