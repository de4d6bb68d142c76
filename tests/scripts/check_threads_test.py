#!/usr/bin/env python3
"""The thread check on a small planted tree: each way of running work off the window's thread by
hand fails it, in any file but Worker.cpp and the kinds its allow-list keeps, however it is spelled
(aliases, line breaks, a name brought in by a using directive); Worker and what only looks like a
thread start pass. The check of the built objects catches what the text hides (a macro, a wait on
a pointer's thread), outside Worker's own object."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-threads")

# (file below src/, its text, passes)
CASES = [
    # Threads started by hand.
    ("mail/A.cpp", "auto *t = QThread::create([] {});", False),
    ("mail/A.cpp", "std::thread t([] {});", False),
    ("report/A.cpp", "std::vector<std::jthread> readers;", False),
    ("issues/ui/A.cpp", "auto f = std::async(std::launch::async, [] {});", False),
    ("platform/data/A.cpp", "QThreadPool::globalInstance()->start([] {});", False),
    ("listext/A.cpp", "QtConcurrent::run([] {});", False),
    ("core/A.h", "class Reader : public QThread {", False),
    ("mail/A.h", "    QThread m_thread;", False),
    ("platform/runtime/Other.cpp", "m_thread = new QThread;", False),
    # Objects moved, waits and closes made by hand.
    ("mail/A.cpp", "m_worker->moveToThread(&m_thread);", False),
    ("report/A.cpp", "std::condition_variable m_changed;", False),
    ("mail/A.h", "QWaitCondition m_idle;", False),
    ("mail/A.cpp", "m_dictionary.store().releaseConnection();", False),
    ("platform/query/A.cpp", "data::Store::releaseConnectionOf(id);", False),
    # The one way, and the allow-list, which keeps its file only for the kind it names.
    ("platform/runtime/Worker.cpp", "m_thread = new QThread;", True),
    ("platform/data/ViewCountJob.cpp", "store->releaseConnection();", True),
    ("platform/data/ViewCountJob.cpp", "std::thread t([] {});", False),
    # What uses a Worker, or only looks like a thread start.
    ("mail/A.cpp", 'Worker worker(QStringLiteral("Mail"));', True),
    ("platform/net/A.cpp", "m_reader->moveToThread(m_worker.thread());", True),
    ("mail/A.cpp", "line->moveToThread(app->thread());", True),
    ("mail/A.cpp", "const unsigned n = std::thread::hardware_concurrency();", True),
    ("mail/A.cpp", "std::this_thread::yield();", True),
    ("mail/A.h", "QThread *thread() const;", True),
    ("mail/A.cpp", "if (QThread::currentThread() == thread()) {}", True),
    ("mail/A.cpp", "int x = 0; // not a std::thread, a comment", True),
    ("mail/A.cpp", "/* std::async\n   and QThreadPool */", True),
    ("mail/A.cpp", 'const char *name = "std::async";', True),
    # Spelled so that a reader of lines would miss it.
    ("mail/A.cpp", "namespace s = std;\nvoid f() { s::thread t([] {}); }", False),
    ("mail/A.cpp", "using namespace std;\nvoid f() { thread t([] {}); }", False),
    ("mail/A.cpp", "using Runner = QThread;\nauto t = std::make_unique<Runner>();", False),
    ("mail/A.cpp", "auto t = std::make_unique<\n    QThread>();", False),
    ("mail/A.cpp", "std ::  thread t([] {});", False),
    ("mail/A.cpp", "QEventLoop loop;\nloop.exec();", False),
    ("mail/A.cpp", "QFuture<void> done = start();\ndone.waitForFinished();", False),
    ("mail/A.cpp", "QSemaphore ran;", False),
    ("mail/A.cpp", "std::promise<int> answer;", False),
    ("mail/A.cpp", "if (m_thread->isRunning()) QThread::wait();", False),
    # Not a loop of its own, not a thread made; the std namespace's other parts.
    ("mail/A.cpp", "QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);", True),
    ("mail/A.cpp", "QPointer<QThread> on = thread();", True),
    ("mail/A.cpp", "using namespace std::chrono_literals;", True),
]

QT_INCLUDE = "/usr/include/x86_64-linux-gnu/qt6"

# (object's source below src/, its text, passes) for the check of the built objects.
OBJECT_CASES = [
    # Names the text check cannot see.
    ("mail/A.cpp", "#include <QEventLoop>\n#define LOOP QEvent##Loop\nint f() { LOOP l; return l.exec(); }", False),
    ("mail/A.cpp", "#include <QThread>\nvoid f(QThread *t) { t->wait(); }", False),
    ("mail/A.cpp", "#include <thread>\nauto *f() { return new std::thread([] {}); }", False),
    # The Worker's own object.
    ("platform/runtime/Worker.cpp", "#include <QThread>\nvoid f(QThread *t) { t->start(); t->wait(); }", True),
]


class CheckThreads(unittest.TestCase):
    def test_cases(self):
        for where, text, passes in CASES:
            with self.subTest(where=where, text=text), tempfile.TemporaryDirectory() as src:
                os.makedirs(os.path.join(src, os.path.dirname(where)), exist_ok=True)
                with open(os.path.join(src, where), "w") as f:
                    f.write(text + "\n")
                run = subprocess.run([sys.executable, SCRIPT, src], capture_output=True, text=True)
                self.assertEqual(run.returncode == 0, passes, run.stderr)

    @unittest.skipUnless(shutil.which("g++") and shutil.which("nm") and os.path.isdir(QT_INCLUDE),
                         "needs g++, nm and Qt's headers")
    def test_objects(self):
        for where, text, passes in OBJECT_CASES:
            with self.subTest(where=where, text=text), tempfile.TemporaryDirectory() as tree:
                src = os.path.join(tree, "src")
                os.makedirs(src)
                source = os.path.join(tree, "A.cpp")
                with open(source, "w") as f:
                    f.write(text + "\n")
                folder, _, below = where.partition("/")
                obj = os.path.join(tree, "build", "src", folder, "CMakeFiles", "t.dir", below + ".o")
                os.makedirs(os.path.dirname(obj))
                subprocess.run(["g++", "-std=c++20", "-fPIC", "-c", source, "-o", obj, "-I" + QT_INCLUDE,
                                "-I" + os.path.join(QT_INCLUDE, "QtCore")], check=True)
                run = subprocess.run([sys.executable, SCRIPT, src, "--objects", os.path.join(tree, "build")],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode == 0, passes, run.stderr)


if __name__ == "__main__":
    unittest.main()
