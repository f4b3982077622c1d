#pragma once
// The job list: bookkeeping of work that a front end performs itself, on its
// own thread. No job runs by itself.

#include <cstdint>
#include <string>
#include <vector>

#include "shared/errors.h"

namespace inkloom {

enum class Job_Type : std::int64_t { Generate_Script = 0, Generate_Character = 1, Generate_Panel = 2, Export = 3 };

enum class Job_Status : std::int64_t { Queued = 0, Running = 1, Completed = 2, Failed = 3, Cancelled = 4 };

struct Background_Job {
    std::int64_t id = 0;  // 1, 2, 3 ... in submission order
    Job_Type type = Job_Type::Generate_Script;
    Job_Status status = Job_Status::Queued;
    std::string message;  // the caller's text; the failure text once the job failed
    float progress = 0;   // carried; progress is reported into the workflow instead
    bool cancel_requested = false;  // never cleared once set
    friend bool operator==(const Background_Job&, const Background_Job&) = default;
};

struct Job_Manager {
    std::int64_t next_id = 1;
    std::vector<Background_Job> jobs;  // submission order; never removed one by one
    friend bool operator==(const Job_Manager&, const Job_Manager&) = default;
};

Job_Manager new_job_manager();

// Appends a Queued job and returns its id.
std::int64_t submit_job(Job_Manager& jobs, Job_Type type, std::string message);

// Position of the first job with this id, or -1.
std::int64_t job_index_by_id(const Job_Manager& jobs, std::int64_t id);

// Each fails with "job not found" (Generation, recoverable) for an unknown id
// and changes nothing then. No status change is refused otherwise.
App_Error mark_job_running(Job_Manager& jobs, std::int64_t id);
// Completed, or Cancelled when a cancel was requested.
App_Error mark_job_completed(Job_Manager& jobs, std::int64_t id);
App_Error mark_job_failed(Job_Manager& jobs, std::int64_t id, std::string message);
// Sets cancel_requested; a job that is not Completed or Failed becomes Cancelled.
App_Error request_job_cancel(Job_Manager& jobs, std::int64_t id);

// A job is active while it is Queued or Running.
bool job_is_active(const Background_Job& job);
std::int64_t active_jobs_count(const Job_Manager& jobs);

}  // namespace inkloom
