//! Runs the compiler processes of the units side by side: at most `jobs` at
//! once, and beyond the first only as many as cargo's jobserver gives tokens
//! for, so that a build never runs more jobs than its `-j`.

use crate::jobserver::Jobserver;
use std::process::{Command, Output};
use std::sync::mpsc;
use std::time::Duration;

/// How often a build waiting for a token looks for one again.
const POLL: Duration = Duration::from_millis(10);

/// Runs every command, in order as far as tokens allow; the first that
/// cannot start or fails ends the run once the running ones are done, with
/// its index and what it gave.
pub fn run_all(commands: Vec<Command>, jobs: usize, jobserver: Option<&Jobserver>) -> Result<(), (usize, Failure)> {
    let jobs = jobs.max(1);
    let (done, finished) = mpsc::channel();
    let mut waiting = commands.into_iter().enumerate().peekable();
    let mut running = 0;
    let mut tokens: Vec<u8> = Vec::new();
    let mut failure = None;
    loop {
        // Start what the tokens allow.
        while failure.is_none() && running < jobs && waiting.peek().is_some() {
            // The first compiler runs on the build script's own job; each
            // other one needs a token.
            if running > tokens.len() {
                match jobserver.map(Jobserver::try_acquire) {
                    Some(Some(token)) => tokens.push(token),
                    Some(None) => break,
                    None => {}
                }
            }
            let (index, mut command) = waiting.next().expect("peeked");
            let done = done.clone();
            running += 1;
            std::thread::spawn(move || {
                let _ = done.send((index, command.output()));
            });
        }
        if running == 0 {
            break;
        }
        let wants_token = failure.is_none() && waiting.peek().is_some() && running < jobs;
        let result = if wants_token {
            match finished.recv_timeout(POLL) {
                Ok(result) => result,
                Err(_) => continue,
            }
        } else {
            finished.recv().expect("a compiler thread reports")
        };
        running -= 1;
        let (index, output) = result;
        if failure.is_none() {
            match output {
                Ok(output) if output.status.success() => {}
                Ok(output) => failure = Some((index, Failure::Failed(output))),
                Err(error) => failure = Some((index, Failure::NotRun(error))),
            }
        }
        // Keep no more tokens than the compilers still to run can use.
        let left = if failure.is_some() { 0 } else { waiting.len() };
        let needed = (running + left).min(jobs).saturating_sub(1);
        while tokens.len() > needed {
            if let (Some(jobserver), Some(token)) = (jobserver, tokens.pop()) {
                jobserver.release(token);
            }
        }
    }
    failure.map_or(Ok(()), Err)
}

pub enum Failure {
    NotRun(std::io::Error),
    Failed(Output),
}
