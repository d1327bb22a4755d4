import type { DeploymentSettings } from '@/deployment';

/** The deployment's settings as the build fixed them. */
export const deployment: DeploymentSettings = __CORRALIX_DEPLOYMENT__;
