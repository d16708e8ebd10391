#pragma once
// A running editor for tests: the application started with its own profile in a
// temporary folder, message boxes and file dialogs answered by the test.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "TestFiles.h"
#include "app/MURMOApp.h"
#include "core/MessageBox.h"
#include "framework/DocTemplate.h"
#include "framework/Document.h"
#include "framework/EditControl.h"
#include "framework/EditView.h"
#include "framework/Frame.h"
#include "framework/Gui.h"
#include "framework/Profile.h"
#include "support/MessageRecorder.h"

class AppFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        // The first editor view loads the dictionary from the current folder.
        QDir::setCurrent(m_dir.path());
        m_previousProfile = SetProfilePath(Path("murmo.ini"));
        g_fileDialogHook = [this](bool open, const QString& initial) {
            fileDialogs.push_back({open, initial});
            if (fileAnswers.empty()) return QString();
            QString answer = fileAnswers.front();
            fileAnswers.pop_front();
            return answer;
        };
    }

    void TearDown() override {
        if (app) {
            messages.answers.assign(32, IDNO);
            app->CloseAllDocuments(true);
            app.reset();
        }
        g_fileDialogHook = nullptr;
        SetProfilePath(m_previousProfile);
        QDir::setCurrent(QDir::tempPath());
    }

    // Starts the application with args as its command line; false when start-up fails.
    bool Start(const QStringList& args = {}) {
        app = std::make_unique<CMURMOApp>();
        app->SetArguments(args);
        bool ok = app->InitInstance();
        QApplication::processEvents();
        return ok;
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    CMDIFrameWnd* Main() const { return app->GetMainWnd(); }
    CEditView* ActiveView() const { return dynamic_cast<CEditView*>(Main()->GetActiveView()); }
    EditControl* ActiveEdit() const { return ActiveView() ? ActiveView()->GetEditCtrl() : nullptr; }
    CDocument* ActiveDoc() const { return Main()->GetActiveDocument(); }
    int DocumentCount() const {
        return static_cast<int>(app->GetDocTemplate()->Documents().size());
    }
    int WindowCount() const { return static_cast<int>(Main()->Children().size()); }
    void Type(const QString& text) {
        ActiveEdit()->setFocus();
        ActiveEdit()->insertPlainText(text);
    }

    struct FileDialogCall {
        bool open;
        QString initial;
    };
    MessageRecorder messages;
    std::deque<QString> fileAnswers;
    std::vector<FileDialogCall> fileDialogs;
    std::unique_ptr<CMURMOApp> app;

private:
    QTemporaryDir m_dir;
    QString m_previousProfile;
};
