#pragma once
// The framework's printing: the print job with its progress dialog (30722), print
// preview over Qt's preview widget, and the application's printer at 300 dots per inch.
#include <QDialog>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QPrinter;
class QPrintPreviewWidget;
class QPushButton;
class CDC;
class CPrintInfo;
class CView;

// Device units per inch of every print and preview job.
constexpr int kPrintResolution = 300;

// Whether printer can take a job: a system printer, or a file to write to.
bool HasPrinter(const QPrinter& printer);

enum class PrintResult {
    Printed,
    Declined,    // no printer, or the print dialog was cancelled
    NotStarted,  // the job could not start (message 61702)
    Cancelled,   // cancelled in the progress dialog
    Failed,      // the printer reported an error
};

// The framework's page loop: for each page from the first chosen one, the view prepares
// the context (and ends the job when its text ran out), the page starts, R is set to the
// printable area and the view prints it. beforePage may stop the loop (false).
enum class PageLoopEnd { Done, Stopped, Failed };
PageLoopEnd PrintPages(CView& view, CDC& dc, CPrintInfo& info,
                       const std::function<bool(unsigned page)>& beforePage = {});

// Prints view: OnPreparePrinting (the print dialog unless direct), the progress dialog,
// OnBeginPrinting, the pages the view has, OnEndPrinting (also when the job does not
// start).
PrintResult RunPrintJob(CView& view, bool direct);
// The result of the last job of the run.
PrintResult LastPrintResult();

// The printing progress dialog: document, printer, the page being printed, Cancel.
class PrintProgressDialog : public QDialog {
public:
    PrintProgressDialog(const QString& document, const QString& printer, QWidget* parent);
    void SetPage(unsigned page);
    bool IsCancelled() const { return m_cancelled; }
    void Cancel() { m_cancelled = true; }

private:
    QLabel* m_page;
    bool m_cancelled = false;
};

// Test seams. printDialog answers the print dialog (true: print); progress runs before
// each page with the progress dialog shown; queueRefusal stands for the print system's
// answer to a job sent to a printer queue (empty: accepted; else why it was refused).
struct PrintHooks {
    static std::function<bool(QPrinter&)> printDialog;
    static std::function<void(PrintProgressDialog&, unsigned page)> progress;
    static std::function<QString()> queueRefusal;
};

// A print preview: it takes the place of the main window's client area (the view is
// deactivated meanwhile) and shows the view's pages one or two at a time, with next /
// previous page, zoom, print and close. Closing it runs OnEndPrinting.
class PrintPreview : public QObject {
public:
    PrintPreview(CView& view, std::unique_ptr<CPrintInfo> info);
    ~PrintPreview() override;

    // Begins the job and shows the pages; false when it cannot be shown.
    bool Start();
    // The page shown first (counted from 1) and the number of pages.
    int CurrentPage() const;
    int PageCount() const;
    int PagesShown() const { return m_pagesShown; }

    void NextPage();
    void PrevPage();
    void SetPagesShown(int pages);  // 1 or 2
    void ZoomIn();
    void ZoomOut();
    void Print();  // closes the preview and prints with the print dialog
    void Close();

    QWidget* Widget() const { return m_container; }
    QPrintPreviewWidget* PreviewWidget() const { return m_widget; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RenderPages(QPrinter* printer);
    // Shows page (counted from 1, as the user counts).
    void ShowPage(int page);
    void UpdateControls();
    void PlaceOverClientArea();
    void PlacePages();
    void RestoreFrame();

    CView& m_view;
    std::unique_ptr<CPrintInfo> m_info;
    std::unique_ptr<CDC> m_dc;
    QPointer<QWidget> m_container;
    QWidget* m_pageArea = nullptr;  // holds m_widget, as high as the pages in sight need
    QPrintPreviewWidget* m_widget = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_prev = nullptr;
    QPushButton* m_pages = nullptr;
    QLabel* m_description = nullptr;
    int m_pagesShown = 1;
    int m_leadingBlank = 0;  // pages the preview shows before page 1 (two-page view: 1)
    bool m_begun = false;
    std::vector<QPointer<QWidget>> m_hiddenBars;
    QPointer<QWidget> m_disabledMenu;
};
