#include "core/SystemReason.h"

#include <cerrno>

std::string SystemReason(int osError) {
    switch (osError) {
        case 0:
            return "原因はわかりません";
        case EACCES:
        case EPERM:
            return "アクセス権がありません";
        case ENOENT:
            return "ファイルまたはフォルダがありません";
        case ENOTDIR:
            return "パスの途中にフォルダでないものがあります";
        case EISDIR:
            return "フォルダです";
        case ENOSPC:
            return "ディスクの空き領域が足りません";
        case EDQUOT:
            return "ディスクの使用量の制限を超えました";
        case EROFS:
            return "読み取り専用のファイルシステムです";
        case EEXIST:
            return "同じ名前のファイルがすでにあります";
        case ELOOP:
            return "シンボリック リンクが多すぎるか、輪になっています";
        case ENAMETOOLONG:
            return "ファイル名が長すぎます";
        case EMFILE:
        case ENFILE:
            return "開いているファイルが多すぎます";
        case EIO:
            return "入出力エラーが発生しました";
        case EBUSY:
        case ETXTBSY:
            return "他のプログラムが使用中です";
        case EAGAIN:
            return "他のプログラムがロックしています";
        case EFBIG:
        case EOVERFLOW:
            return "ファイルが大きすぎます";
        case EINVAL:
            return "このファイルシステムでは使えない名前か操作です";
        case EXDEV:
            return "別のファイルシステムへは移せません";
        case ENXIO:
        case ENODEV:
            return "装置がないか、使えません";
        case EPIPE:
            return "パイプの読み手が閉じました";
        case ENOMEM:
            return "メモリが足りません";
        case ENOTEMPTY:
            return "フォルダが空ではありません";
        case ESTALE:
        case ETIMEDOUT:
        case EHOSTDOWN:
        case EHOSTUNREACH:
            return "ネットワーク上のファイルに届きません";
        default:
            return "システムのエラーです（エラー番号 " + std::to_string(osError) + "）";
    }
}
