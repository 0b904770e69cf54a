#include "platform/CgroupCpuLimit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/UsableCores.h"
#include "tests/support/TempDir.h"

namespace {

TEST(CgroupCpuLimitTest, CpuMaxGivesWholeCoresRoundedUp) {
    struct Case {
        const char* pContents;
        unsigned nCores;
    };
    // The two numbers are quota and period, and their quotient is rounded up: 150000 / 100000 =
    // 1.5 gives 2. Rounding down would turn 1000 / 100000 into 0, which means no limit at all.
    const Case cases[] = {
        {"max 100000\n", 0},
        {"200000 100000\n", 2},
        {"150000 100000", 2},
        {"50000 100000\n", 1},
        {"1000 100000\n", 1},
        {"400000 50000\n", 8},
        {"", 0},
        {"garbage\n", 0},
        {"100000\n", 0},
        {"-1 100000\n", 0},
        {"100000 0\n", 0},
        {"12x 100000\n", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseCpuMax(c.pContents), c.nCores) << '"' << c.pContents << '"';
    }
}

TEST(CgroupCpuLimitTest, CfsQuotaOfVersionOne) {
    // Version one keeps quota and period in separate files and writes -1 for no quota. If either
    // text is empty there is no limit.
    EXPECT_EQ(ParseCfsQuota("-1\n", "100000\n"), 0u);
    EXPECT_EQ(ParseCfsQuota("300000\n", "100000\n"), 3u);
    EXPECT_EQ(ParseCfsQuota("250000\n", "100000\n"), 3u);
    EXPECT_EQ(ParseCfsQuota("", "100000\n"), 0u);
    EXPECT_EQ(ParseCfsQuota("300000\n", ""), 0u);
}

TEST(CgroupCpuLimitTest, ProcCgroupNamesTheUnifiedAndTheCpuGroups) {
    CCgroupPaths v2 = ParseProcCgroup("0::/system.slice/job-42.scope\n");
    EXPECT_EQ(v2.m_strUnified, "/system.slice/job-42.scope");
    EXPECT_EQ(v2.m_strCpu, "");

    // The middle field is a comma-separated list of controllers, of which cpu may be just one.
    CCgroupPaths v1 = ParseProcCgroup(
        "12:memory:/slurm/job_7\n4:cpu,cpuacct:/slurm/job_7/step_0\n1:name=systemd:/x\n");
    EXPECT_EQ(v1.m_strUnified, "");
    EXPECT_EQ(v1.m_strCpu, "/slurm/job_7/step_0");

    // The cpuacct line comes first on purpose: its name merely begins with cpu, and its path must
    // not be taken for that of the cpu controller.
    CCgroupPaths hybrid = ParseProcCgroup("2:cpuacct:/\n1:cpu:/a\n0::/b\n");
    EXPECT_EQ(hybrid.m_strUnified, "/b");
    EXPECT_EQ(hybrid.m_strCpu, "/a");
}

TEST(CgroupCpuLimitTest, AncestorsRunUpToTheRoot) {
    EXPECT_EQ(CgroupAncestors("/a/b/c"), (std::vector<std::string>{"/a/b/c", "/a/b", "/a", "/"}));
    // A slash at the end must not add an empty or repeated group.
    EXPECT_EQ(CgroupAncestors("/a/"), (std::vector<std::string>{"/a", "/"}));
    EXPECT_EQ(CgroupAncestors("/"), (std::vector<std::string>{"/"}));
}

void WriteFile(const std::filesystem::path& path, const std::string& strContents) {
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of the statement, so the contents are in the file
    // before anything reads it.
    std::ofstream(path) << strContents;
}

TEST(CgroupCpuLimitTest, TheLowestLimitOfTheGroupAndItsAncestorsHolds) {
    CTempDir dir;
    const std::filesystem::path root = dir.Path();
    WriteFile(root / "proc-cgroup", "0::/jobs/job-1\n");
    WriteFile(root / "sys/jobs/cpu.max", "300000 100000\n");
    // The job's own group has no limit, so the parent's 300000 / 100000 = 3 cores apply. The 0 for
    // "max" must be left out when the lowest limit is picked.
    WriteFile(root / "sys/jobs/job-1/cpu.max", "max 100000\n");
    EXPECT_EQ(ReadCgroupCpuLimit((root / "proc-cgroup").string(), (root / "sys").string()), 3u);

    WriteFile(root / "sys/cpu.max", "100000 100000\n");
    EXPECT_EQ(ReadCgroupCpuLimit((root / "proc-cgroup").string(), (root / "sys").string()), 1u);
}

TEST(CgroupCpuLimitTest, VersionOneGroupUnderItsControllerMount) {
    CTempDir dir;
    const std::filesystem::path root = dir.Path();
    WriteFile(root / "proc-cgroup", "3:cpu,cpuacct:/batch/job\n");
    // The mount folder bears the whole controller list as its name. The job's quota gives 200000 /
    // 100000 = 2 cores, the mount's top sets no limit, and /batch between them has no files and is
    // passed over.
    WriteFile(root / "sys/cpu,cpuacct/batch/job/cpu.cfs_quota_us", "200000\n");
    WriteFile(root / "sys/cpu,cpuacct/batch/job/cpu.cfs_period_us", "100000\n");
    WriteFile(root / "sys/cpu,cpuacct/cpu.cfs_quota_us", "-1\n");
    WriteFile(root / "sys/cpu,cpuacct/cpu.cfs_period_us", "100000\n");
    EXPECT_EQ(ReadCgroupCpuLimit((root / "proc-cgroup").string(), (root / "sys").string()), 2u);
}

TEST(CgroupCpuLimitTest, NoFilesNoLimit) {
    CTempDir dir;
    EXPECT_EQ(ReadCgroupCpuLimit(dir.Path() + "/missing", dir.Path()), 0u);
}

TEST(CgroupCpuLimitTest, TheLimitCapsTheAffinity) {
    EXPECT_EQ(LimitCores(16, 0), 16u);
    EXPECT_EQ(LimitCores(16, 4), 4u);
    EXPECT_EQ(LimitCores(2, 4), 2u);
    // The result is at least 1, even when no core is counted.
    EXPECT_EQ(LimitCores(0, 0), 1u);
    // The real count depends on the machine, so only its lower bound can be checked.
    EXPECT_GE(GetUsableCores(), 1u);
}

}  // namespace
