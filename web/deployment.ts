// Deployment settings of the page, fixed at build time (never read at run time).
// Each comes from an environment variable of the build, with the local default.
export interface DeploymentSettings {
  /** The hosted database service's address (the local cloud by default). */
  cloudUrl: string;
  /** Its public client key. */
  cloudPublicKey: string;
  /** The hosted web edition's address: the redirect of password-reset links. */
  webEditionUrl: string;
  /** Origins the page policy admits for connections, beside the cloud. */
  dollarRateOrigin: string;
  pesoRateOrigin: string;
  /** The web-font service's style-sheet and font-file origins. */
  fontStyleOrigin: string;
  fontFileOrigin: string;
  /** The release manifest (the host's UPDATER_ENDPOINTS), read by mobile builds of the shell. */
  releaseManifestUrl: string;
}

export function readDeploymentSettings(env: Record<string, string | undefined>): DeploymentSettings {
  return {
    cloudUrl: env.CORRALIX_CLOUD_URL ?? 'http://127.0.0.1:54321',
    cloudPublicKey: env.CORRALIX_CLOUD_PUBLIC_KEY ?? 'corralix-local-public-key',
    webEditionUrl: env.CORRALIX_WEB_EDITION_URL ?? 'http://127.0.0.1:1420',
    dollarRateOrigin: env.CORRALIX_DOLLAR_RATE_ORIGIN ?? 'https://ve.dolarapi.com',
    pesoRateOrigin: env.CORRALIX_PESO_RATE_ORIGIN ?? 'https://api.exchangerate-api.com',
    fontStyleOrigin: env.CORRALIX_FONT_STYLE_ORIGIN ?? 'https://fonts.googleapis.com',
    fontFileOrigin: env.CORRALIX_FONT_FILE_ORIGIN ?? 'https://fonts.gstatic.com',
    releaseManifestUrl: (env.UPDATER_ENDPOINTS ?? 'https://corralix.orvend.com/releases/latest.json').trim(),
  };
}
