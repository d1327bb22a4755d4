import { launchThrowawayCloud, type ThrowawayCloud } from '../../../cloud/conformance/cloudProcess';

export { cloudBinary, SUITE_SIGN_IN_LIMITS } from '../../../cloud/conformance/cloudProcess';

export type CloudInfo = Omit<ThrowawayCloud, 'stop' | 'log'>;
export type RunningCloud = ThrowawayCloud;

/** Starts a throwaway cloud (fresh data folder, free port) that admits the page's origin. */
export function startThrowawayCloud(
  pageOrigin: string,
  extraArgs: string[] = [],
): Promise<RunningCloud | null> {
  // Sign-up asks for a confirmation by mail, as the flows expect; mail links may lead back to the page.
  const args = ['--email-confirmation', 'on', '--allowed-origin', pageOrigin, ...extraArgs];
  args.push('--site-url', `${pageOrigin}/`, '--redirect-url', pageOrigin);
  return launchThrowawayCloud(args);
}
