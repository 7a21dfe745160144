//! Runs the compiler processes of the units side by side: at most `jobs` at
//! once, and beyond the first only as many as cargo's jobserver gives tokens
//! for, so that a build never runs more jobs than its `-j`. Each process
//! writes its messages to a file beside its unit, read only when it fails.

use crate::jobserver::Jobserver;
use std::fs::File;
use std::path::PathBuf;
use std::process::{Child, Command, ExitStatus, Stdio};
use std::time::Duration;

/// How often the running compilers and the jobserver are looked at.
const POLL: Duration = Duration::from_millis(5);

pub enum Failure {
    NotRun(std::io::Error),
    /// The exit status and what the compiler printed.
    Failed(ExitStatus, String),
}

/// Runs every command, in order as far as tokens allow, starting with the
/// `tokens` already taken from the jobserver; `logs[i]` receives the output
/// of `commands[i]`. The first that cannot start or fails ends the run once
/// the running ones are done, with its index. Every token goes back.
pub fn run_all(
    commands: Vec<Command>,
    logs: &[PathBuf],
    jobs: usize,
    jobserver: Option<&Jobserver>,
    mut tokens: Vec<u8>,
) -> Result<(), (usize, Failure)> {
    let mut waiting = commands.into_iter().enumerate();
    let mut next = waiting.next();
    let mut running: Vec<(usize, Child)> = Vec::new();
    let mut failure = None;
    loop {
        while failure.is_none() && running.len() < jobs.max(1) {
            let Some((index, mut command)) = next.take() else { break };
            // The first compiler runs on the build script's own job; each
            // other one needs a token.
            if running.len() > tokens.len() {
                if let Some(jobserver) = jobserver {
                    let Some(token) = jobserver.try_acquire() else {
                        next = Some((index, command));
                        break;
                    };
                    tokens.push(token);
                }
            }
            match spawn(&mut command, &logs[index]) {
                Ok(child) => running.push((index, child)),
                Err(error) => failure = Some((index, Failure::NotRun(error))),
            }
            next = waiting.next();
        }
        if running.is_empty() {
            break;
        }
        std::thread::sleep(POLL);
        let mut still = Vec::new();
        for (index, mut child) in running {
            match child.try_wait() {
                Ok(None) => still.push((index, child)),
                Ok(Some(status)) if status.success() => {}
                Ok(Some(status)) => {
                    if failure.is_none() {
                        let text = std::fs::read_to_string(&logs[index]).unwrap_or_default();
                        failure = Some((index, Failure::Failed(status, text)));
                    }
                }
                Err(error) => {
                    if failure.is_none() {
                        failure = Some((index, Failure::NotRun(error)));
                    }
                }
            }
        }
        running = still;
        // Keep no more tokens than the compilers still to run can use.
        let left = if failure.is_some() || next.is_none() { 0 } else { 1 + waiting.len() };
        let needed = (running.len() + left).min(jobs.max(1)).saturating_sub(1);
        release_beyond(needed, &mut tokens, jobserver);
    }
    release_beyond(0, &mut tokens, jobserver);
    failure.map_or(Ok(()), Err)
}

/// Gives back the tokens beyond the first `kept`.
fn release_beyond(kept: usize, tokens: &mut Vec<u8>, jobserver: Option<&Jobserver>) {
    while tokens.len() > kept {
        let Some(token) = tokens.pop() else { break };
        if let Some(jobserver) = jobserver {
            jobserver.release(token);
        }
    }
}

fn spawn(command: &mut Command, log: &PathBuf) -> std::io::Result<Child> {
    let log = File::create(log)?;
    command.stdin(Stdio::null()).stdout(log.try_clone()?).stderr(log).spawn()
}
