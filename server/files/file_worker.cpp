/*
 * Hands each job to one worker thread, where it is called with the shared file service.
 */
#include "server/files/file_worker.h"

#include <utility>

namespace server {

ThreadedFileWorker::ThreadedFileWorker(FileService& files, Post post) : files_(files), thread_(1, std::move(post)) {}

void ThreadedFileWorker::submit(Job job) {
    thread_.submit([this, job = std::move(job)] { return job(files_); });
}

}  // namespace server
