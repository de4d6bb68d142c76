#pragma once

// Included by the widget test main only, once per test program.
//
// Qt Pdf's view draws its pages on a thread of Qt Pdf's own (its page renderer's), which reads the
// document's file through PDFium and hands each picture back under Qt Pdf's own lock; the view's end
// stops that thread and waits for it inside Qt, and the document then closes its file and frees what
// PDFium made on that thread. None of that code is built with the thread sanitizer, most of it has
// no exported names a suppression could match, and the frees and the file's close are reported from
// the program's frame that deletes the window (ReportPreviewWindow), with nothing of Qt Pdf in
// either stack. The program runs nothing of its own on that thread. So under the sanitizer a thread
// that Qt Pdf starts runs unchecked from its first instruction to its last; every other thread,
// and every lock and hand-over of this one, is checked as before.
#if defined(__SANITIZE_THREAD__)

#include <cstring>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>

extern "C" void __tsan_ignore_thread_begin();
extern "C" void __tsan_ignore_thread_end();

namespace qt_pdf_threads {

struct Start {
    void *(*routine)(void *);
    void *argument;
};

// Whether a frame of the calling thread's stack lies in Qt Pdf's libraries (the view, in
// libQt6PdfWidgets, starts its renderer's thread): the sanitizer's own record of the stack holds
// only instrumented frames, the unwinder sees Qt's too.
inline bool startedByQtPdf()
{
    void *frames[24];
    const int count = backtrace(frames, 24);
    for (int i = 0; i < count; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr &&
            std::strstr(info.dli_fname, "/libQt6Pdf") != nullptr)
            return true;
    }
    return false;
}

inline void *unchecked(void *start)
{
    const Start s = *static_cast<Start *>(start);
    delete static_cast<Start *>(start);
    __tsan_ignore_thread_begin();
    void *result = s.routine(s.argument);
    // The sanitizer stops a program whose thread ends unchecked.
    __tsan_ignore_thread_end();
    return result;
}

} // namespace qt_pdf_threads

// Ahead of the sanitizer's own pthread_create, which it then calls.
extern "C" int pthread_create(pthread_t *thread, const pthread_attr_t *attributes, void *(*routine)(void *),
                              void *argument)
{
    using Create = int (*)(pthread_t *, const pthread_attr_t *, void *(*)(void *), void *);
    static const auto next = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    if (!qt_pdf_threads::startedByQtPdf())
        return next(thread, attributes, routine, argument);
    auto *start = new qt_pdf_threads::Start{routine, argument};
    const int made = next(thread, attributes, &qt_pdf_threads::unchecked, start);
    if (made != 0)
        delete start;
    return made;
}

#endif
