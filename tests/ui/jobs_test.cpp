/*
 * Tests the job list alone: id assignment, lookup by id, the status a job ends in after a run of
 * mark and cancel calls, and the refusal of unknown ids. The Op enum and apply let each table row
 * name its moves, and op_name builds a trace of them for failure messages.
 */
#include "ui/jobs.h"

#include <gtest/gtest.h>

#include "ui/dispose.h"

namespace inkloom {
namespace {

enum class Op { Run, Complete, Fail, Cancel };

// The return after the switch covers values outside the four named ops.
const char* op_name(Op op) {
    switch (op) {
        case Op::Run: return "run";
        case Op::Complete: return "complete";
        case Op::Fail: return "fail";
        case Op::Cancel: return "cancel";
    }
    return "?";
}

// Maps each Op to one Job_Manager call; Fail always passes the message "boom".
App_Error apply(Job_Manager& jobs, std::int64_t id, Op op) {
    switch (op) {
        case Op::Run: return mark_job_running(jobs, id);
        case Op::Complete: return mark_job_completed(jobs, id);
        case Op::Fail: return mark_job_failed(jobs, id, "boom");
        case Op::Cancel: return request_job_cancel(jobs, id);
    }
    return ok();
}

TEST(JobList, IdsCountUpAndStartOverAfterRelease) {
    Job_Manager jobs = new_job_manager();
    // A new manager hands out ids from 1, one higher per submit.
    EXPECT_EQ(jobs.next_id, 1);
    EXPECT_EQ(submit_job(jobs, Job_Type::Generate_Script, "script"), 1);
    EXPECT_EQ(submit_job(jobs, Job_Type::Export, "export"), 2);
    ASSERT_EQ(jobs.jobs.size(), 2u);
    // A submitted job starts Queued with zero progress and no cancel request, keeping the given
    // message.
    EXPECT_EQ(jobs.jobs[1], (Background_Job{2, Job_Type::Export, Job_Status::Queued, "export", 0.0f, false}));
    EXPECT_EQ(job_index_by_id(jobs, 2), 1);
    // A missing id gives -1 rather than an index.
    EXPECT_EQ(job_index_by_id(jobs, 3), -1);
    EXPECT_EQ(active_jobs_count(jobs), 2);

    dispose_job_manager(jobs);
    EXPECT_TRUE(jobs.jobs.empty());
    // After dispose the id counter is back at 1.
    EXPECT_EQ(submit_job(jobs, Job_Type::Generate_Panel, "panel"), 1);
}

// Each row: the moves applied in order to one fresh job, the status it ends
// in and whether a cancel was requested. No move is ever refused.
TEST(JobList, StatusMachine) {
    struct Case {
        std::vector<Op> moves;
        Job_Status status;
        bool cancel_requested;
    };
    const Case cases[] = {
        {{}, Job_Status::Queued, false},
        {{Op::Run}, Job_Status::Running, false},
        {{Op::Run, Op::Complete}, Job_Status::Completed, false},
        {{Op::Complete}, Job_Status::Completed, false},
        {{Op::Run, Op::Fail}, Job_Status::Failed, false},
        {{Op::Cancel}, Job_Status::Cancelled, true},
        {{Op::Run, Op::Cancel}, Job_Status::Cancelled, true},
        {{Op::Run, Op::Cancel, Op::Complete}, Job_Status::Cancelled, true},
        {{Op::Cancel, Op::Cancel}, Job_Status::Cancelled, true},
        {{Op::Run, Op::Complete, Op::Cancel}, Job_Status::Completed, true},
        {{Op::Run, Op::Fail, Op::Cancel}, Job_Status::Failed, true},
        // The mark operations overwrite any status.
        {{Op::Complete, Op::Run}, Job_Status::Running, false},
        {{Op::Fail, Op::Complete}, Job_Status::Completed, false},
        {{Op::Cancel, Op::Run}, Job_Status::Running, true},
        {{Op::Cancel, Op::Fail}, Job_Status::Failed, true},
        {{Op::Complete, Op::Fail}, Job_Status::Failed, false},
    };
    for (const Case& c : cases) {
        Job_Manager jobs = new_job_manager();
        // A neighbour is submitted first so the job under test sits at index 1 and any change to
        // the neighbour shows up.
        submit_job(jobs, Job_Type::Generate_Panel, "other");
        const std::int64_t id = submit_job(jobs, Job_Type::Generate_Script, "work");
        std::string trace;
        for (Op op : c.moves) {
            trace += std::string(op_name(op)) + " ";
            // Every move returns ok, even after the job has completed, failed or been cancelled.
            EXPECT_EQ(apply(jobs, id, op), ok()) << trace;
        }
        const Background_Job& job = jobs.jobs[1];
        EXPECT_EQ(job.status, c.status) << trace;
        EXPECT_EQ(job.cancel_requested, c.cancel_requested) << trace;
        // No mark or cancel call touches progress.
        EXPECT_EQ(job.progress, 0.0f) << trace;
        // The neighbour, still Queued, always counts as one; the job under test counts only while
        // job_is_active says so.
        EXPECT_EQ(active_jobs_count(jobs), 1 + (job_is_active(job) ? 1 : 0)) << trace;
        // The other job is never touched.
        EXPECT_EQ(jobs.jobs[0], (Background_Job{1, Job_Type::Generate_Panel, Job_Status::Queued, "other", 0.0f, false}))
            << trace;
    }
}

TEST(JobList, FailureReplacesTheMessage) {
    Job_Manager jobs = new_job_manager();
    const std::int64_t id = submit_job(jobs, Job_Type::Generate_Script, "Generating script");
    EXPECT_EQ(mark_job_failed(jobs, id, "service down"), ok());
    EXPECT_EQ(jobs.jobs[0].message, "service down");
}

TEST(JobList, UnknownIdIsRefusedAndChangesNothing) {
    for (Op op : {Op::Run, Op::Complete, Op::Fail, Op::Cancel}) {
        Job_Manager jobs = new_job_manager();
        submit_job(jobs, Job_Type::Export, "export");
        const Job_Manager before = jobs;
        // 0 and -1 are never issued, and 2 is one past the only id.
        for (std::int64_t id : {0, 2, -1}) {
            EXPECT_EQ(apply(jobs, id, op), new_error(App_Error_Code::Generation, "job not found", true)) << op_name(op);
        }
        EXPECT_EQ(jobs, before) << op_name(op);
    }
}

}  // namespace
}  // namespace inkloom
