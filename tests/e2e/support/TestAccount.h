// A user account that exists for the life of the object, made with useradd
// and removed with userdel (as root only). Its name carries the test
// process's id and a counter, so parallel tests never share one; another
// test holding the account files' lock for a moment is waited for.
#ifndef TEST_ACCOUNT_H
#define TEST_ACCOUNT_H

#include <string>
#include <sys/types.h>
#include <vector>

class TestAccount {
public:
	// `prefix` starts the name ("cindral-a", say).
	explicit TestAccount(const std::string& prefix);
	~TestAccount();

	bool
	Made() const
	{
		return fMade;
	}
	// What useradd said when it failed.
	const std::string&
	Output() const
	{
		return fOutput;
	}
	const std::string&
	Name() const
	{
		return fName;
	}
	uid_t
	Uid() const
	{
		return fUid;
	}
	gid_t
	Gid() const
	{
		return fGid;
	}

	// argv run as this account (through setpriv).
	std::vector<std::string> As(const std::vector<std::string>& argv) const;
	// Makes `path` a folder of this account's with `mode`.
	bool MakeFolder(const std::string& path, mode_t mode) const;
	// Gives the account `path` (a file or folder the test made).
	bool Give(const std::string& path) const;
	// Ends every process still running as this account, so that it can be
	// removed: they are all the test's.
	void EndProcesses() const;

	// The programs the account needs, for a GTEST_SKIP message: "" when all
	// are installed and the test runs as root.
	static std::string Missing();

private:
	std::string fName;
	std::string fOutput;
	bool fMade = false;
	uid_t fUid = 0;
	gid_t fGid = 0;
};

#endif
