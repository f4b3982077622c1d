/*
 * Keeps the job list as an in-memory vector. submit_job appends a Queued entry under the next id.
 * The mark and cancel functions find a job by a linear id scan and rewrite its status in place.
 * Every by-id change goes through find_job, which turns the index from job_index_by_id into a
 * pointer that is used at once and never kept, since a later push_back may move the elements. The
 * active count is derived from the statuses alone.
 */
#include "ui/jobs.h"

#include <utility>

namespace inkloom {

namespace {

// One shared error for every by-id function, so an unknown id reads the same whichever status
// change was asked for.
App_Error job_not_found() { return generation_error("job not found"); }

// The job with this id, or nullptr.
Background_Job* find_job(Job_Manager& jobs, std::int64_t id) {
    const std::int64_t index = job_index_by_id(jobs, id);
    // A -1 index becomes nullptr; any other index is in range because job_index_by_id only returns
    // positions it has just checked.
    return index < 0 ? nullptr : &jobs.jobs[static_cast<std::size_t>(index)];
}

}  // namespace

// next_id starts at 1, so the default id 0 of Background_Job never names a submitted job.
Job_Manager new_job_manager() { return Job_Manager{1, {}}; }

std::int64_t submit_job(Job_Manager& jobs, Job_Type type, std::string message) {
    // Post-increment hands out the current value: a fresh manager gives 1, then 2, and ids repeat
    // only after dispose_job_manager resets the counter.
    const std::int64_t id = jobs.next_id++;
    jobs.jobs.push_back(Background_Job{id, type, Job_Status::Queued, std::move(message), 0.0f, false});
    return id;
}

std::int64_t job_index_by_id(const Job_Manager& jobs, std::int64_t id) {
    for (std::size_t i = 0; i < jobs.jobs.size(); ++i) {
        if (jobs.jobs[i].id == id) return static_cast<std::int64_t>(i);
    }
    return -1;
}

App_Error mark_job_running(Job_Manager& jobs, std::int64_t id) {
    Background_Job* job = find_job(jobs, id);
    if (job == nullptr) return job_not_found();
    job->status = Job_Status::Running;
    return ok();
}

App_Error mark_job_completed(Job_Manager& jobs, std::int64_t id) {
    Background_Job* job = find_job(jobs, id);
    if (job == nullptr) return job_not_found();
    // Example: a Running job whose cancel was requested ends as Cancelled, not Completed, when the
    // front end later reports success.
    job->status = job->cancel_requested ? Job_Status::Cancelled : Job_Status::Completed;
    return ok();
}

App_Error mark_job_failed(Job_Manager& jobs, std::int64_t id, std::string message) {
    Background_Job* job = find_job(jobs, id);
    if (job == nullptr) return job_not_found();
    job->status = Job_Status::Failed;
    job->message = std::move(message);
    return ok();
}

App_Error request_job_cancel(Job_Manager& jobs, std::int64_t id) {
    Background_Job* job = find_job(jobs, id);
    if (job == nullptr) return job_not_found();
    job->cancel_requested = true;
    // A finished job keeps its outcome; only the request is recorded.
    if (job->status != Job_Status::Completed && job->status != Job_Status::Failed) {
        job->status = Job_Status::Cancelled;
    }
    return ok();
}

bool job_is_active(const Background_Job& job) {
    // Completed, Failed and Cancelled jobs drop out, so cancelling a Queued job lowers the active
    // count at once.
    return job.status == Job_Status::Queued || job.status == Job_Status::Running;
}

std::int64_t active_jobs_count(const Job_Manager& jobs) {
    std::int64_t count = 0;
    for (const Background_Job& job : jobs.jobs) {
        if (job_is_active(job)) ++count;
    }
    return count;
}

}  // namespace inkloom
